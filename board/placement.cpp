/*
 * Decides where a dragged piece lands and whether pieces collide. SnapToGrid turns a piece centre
 * in board pixels into a grid position without looking at other pieces. PolygonsOverlap compares
 * two pieces at given grid positions, going from cheap box tests to triangle pairs and then to
 * segment crossings.
 */
#include "board/placement.h"

namespace quorrel::placement {

// The tests of a single drag event call these in tight loops; keeping them in one unit lets the
// compiler inline the triangle and segment work into PolygonsOverlap.

bool LinesIntersect(Vector2 l1a, Vector2 l1b, Vector2 l2a, Vector2 l2b) {
  // The cross product of the two directions. For (0,0)-(2,2) against (0,2)-(2,0) it is -8, and t
  // and u both come out as 0.5, the middle of each segment.
  const float d = (l1b.x - l1a.x) * (l2b.y - l2a.y) - (l1b.y - l1a.y) * (l2b.x - l2a.x);
  // With d == 0 the quotients are infinite or NaN and fail the range tests below, so parallel
  // and collinear segments never cross.
  const float t = ((l1a.y - l2a.y) * (l2b.x - l2a.x) - (l1a.x - l2a.x) * (l2b.y - l2a.y)) / d;
  // The limits are strict, so segments that only meet at an end do not cross and neighbouring
  // pieces may touch.
  if (!(t > 0.0f && t < 1.0f)) return false;
  const float u = ((l1b.x - l1a.x) * (l1a.y - l2a.y) - (l1b.y - l1a.y) * (l1a.x - l2a.x)) / d;
  return u > 0.0f && u < 1.0f;
}

// Twice the signed area of the triangle, positive when the points run counter-clockwise;
// IsPointInTriangle uses only its sign.
float Sign(Vector2 p1, Vector2 p2, Vector2 p3) {
  return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
}

namespace {

bool NearlyEqual(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < 1e-10f; }

}  // namespace

// A point on a side counts as inside, because a zero fits either sign, but one at a corner does
// not. The triangle's corners may run in either direction.
bool IsPointInTriangle(Vector2 point, Vector2 triPoint1, Vector2 triPoint2, Vector2 triPoint3) {
  if (NearlyEqual(point, triPoint1) || NearlyEqual(point, triPoint2) || NearlyEqual(point, triPoint3)) {
    return false;
  }
  const float d1 = Sign(point, triPoint1, triPoint2);
  const float d2 = Sign(point, triPoint2, triPoint3);
  const float d3 = Sign(point, triPoint3, triPoint1);
  const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(hasNegative && hasPositive);
}

bool TrianglesOverlap(const TriangleData& triangle1, const TriangleData& triangle2,
                      Vector2 tri1Offset, Vector2 tri2Offset) {
  const Rect& r1 = triangle1.Bounds;
  const Rect& r2 = triangle2.Bounds;
  // Bounds is relative to the piece like the corners, so it is shifted by the same offset. Boxes
  // that merely touch are already apart.
  if (tri1Offset.x + r1.xMax() <= tri2Offset.x + r2.xMin() ||
      tri1Offset.x + r1.xMin() >= tri2Offset.x + r2.xMax() ||
      tri1Offset.y + r1.yMax() <= tri2Offset.y + r2.yMin() ||
      tri1Offset.y + r1.yMin() >= tri2Offset.y + r2.yMax()) {
    return false;
  }
  const Vector2 a1 = triangle1.p1 + tri1Offset;
  const Vector2 a2 = triangle1.p2 + tri1Offset;
  const Vector2 a3 = triangle1.p3 + tri1Offset;
  const Vector2 b1 = triangle2.p1 + tri2Offset;
  const Vector2 b2 = triangle2.p2 + tri2Offset;
  const Vector2 b3 = triangle2.p3 + tri2Offset;
  return LinesIntersect(a1, a2, b1, b2) || LinesIntersect(a1, a2, b1, b3) ||
         LinesIntersect(a1, a2, b2, b3) || LinesIntersect(a1, a3, b1, b2) ||
         LinesIntersect(a1, a3, b1, b3) || LinesIntersect(a1, a3, b2, b3) ||
         LinesIntersect(a2, a3, b1, b2) || LinesIntersect(a2, a3, b1, b3) ||
         LinesIntersect(a2, a3, b2, b3);
}

bool PolygonsOverlap(const PolygonData& a, Vector2 aPosition, const PolygonData& b, Vector2 bPosition) {
  const Vector2 aSize = a.gridBounds.size();
  const Vector2 bSize = b.gridBounds.size();
  // Positions are the lower-left corners of the pieces in grid units. This test spares distant
  // pieces the loop over all triangle pairs.
  if (aPosition.x + aSize.x <= bPosition.x || aPosition.x >= bPosition.x + bSize.x ||
      aPosition.y + aSize.y <= bPosition.y || aPosition.y >= bPosition.y + bSize.y) {
    return false;
  }
  for (const TriangleData& ta : a.triangles) {
    for (const TriangleData& tb : b.triangles) {
      if (TrianglesOverlap(ta, tb, aPosition, bPosition)) return true;
    }
  }
  return false;
}

bool IsPointInPolygon(Vector2 point, const PolygonData& polygon, Vector2 position) {
  for (const TriangleData& t : polygon.triangles) {
    if (IsPointInTriangle(point, t.p1 + position, t.p2 + position, t.p3 + position)) return true;
  }
  return false;
}

// The centre is in pixels from the middle of the board, pieceSize in cells. With side 400, scale
// 100, a 2 by 1 piece and centre (90,-180), left is 190 and bottom -30, which is clamped to 0, so
// the result is (2,0).
bool SnapToGrid(const BoardFrame& frame, Vector2 center, Vector2 pieceSize, Vector2& gridPosition) {
  gridPosition = Vector2::Zero();
  const float side = frame.boardSide;
  const float half = side / 2;
  // An empty frame (no level laid out, or a grid of no cells) has no valid position.
  if (!(side > 0) || !(frame.polygonScale > 0)) return false;
  // Half-open: a centre exactly on the left or lower edge is accepted, one on the right or upper
  // edge is refused.
  if (!(center.x >= -half && center.x < half && center.y >= -half && center.y < half)) return false;

  const float w = pieceSize.x * frame.polygonScale;
  const float h = pieceSize.y * frame.polygonScale;
  float left = center.x - w / 2 + half;
  float bottom = center.y - h / 2 + half;
  // The centre may be on the board while part of the piece hangs over the edge; the piece is then
  // pushed back inside.
  if (left < 0) {
    left = 0;
  } else if (left > side - w) {
    left = side - w;
  }
  if (bottom < 0) {
    bottom = 0;
  } else if (bottom > side - h) {
    bottom = side - h;
  }
  gridPosition = Vector2(RoundHalfEven(left / frame.polygonScale), RoundHalfEven(bottom / frame.polygonScale));
  return true;
}

}  // namespace quorrel::placement
