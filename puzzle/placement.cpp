#include "puzzle/placement.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace quorrel::placement {

// The tests of a single drag event call these in tight loops; keeping them in one unit lets the
// compiler inline the triangle and segment work into PolygonsOverlap.

namespace {

// Whether a-b and c-d cross strictly inside both. The crossing parameters are t = tn / d and
// u = un / d; they must both lie strictly between 0 and 1. The test is made on the numerators
// taken with the sign of d: in floats a quotient lies in (0, 1) exactly when its numerator lies
// strictly between 0 and the divisor (a quotient below 1 never rounds up to 1), and with d == 0
// (parallel or collinear segments) no numerator can lie strictly between 0 and 0, so these never
// cross. No branch is taken on the data: the triangle test below runs thousands of times per drag
// and mispredicted branches, not the arithmetic, would dominate it.
inline bool Crosses(Vector2 a, Vector2 b, Vector2 c, Vector2 e) {
  const float d = (b.x - a.x) * (e.y - c.y) - (b.y - a.y) * (e.x - c.x);
  const float tn = (a.y - c.y) * (e.x - c.x) - (a.x - c.x) * (e.y - c.y);
  const float un = (b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x);
  const float sign = d < 0 ? -1.0f : 1.0f;
  const float dd = d * sign;
  const float t = tn * sign;
  const float u = un * sign;
  return (t > 0.0f) & (t < dd) & (u > 0.0f) & (u < dd);
}

}  // namespace

bool LinesIntersect(Vector2 l1a, Vector2 l1b, Vector2 l2a, Vector2 l2b) {
  return Crosses(l1a, l1b, l2a, l2b);
}

float Sign(Vector2 p1, Vector2 p2, Vector2 p3) {
  return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
}

namespace {

bool NearlyEqual(Vector2 a, Vector2 b) {
  return (a - b).SqrMagnitude() < 1e-10f;
}

}  // namespace

bool IsPointInTriangle(Vector2 point, Vector2 triPoint1, Vector2 triPoint2, Vector2 triPoint3) {
  if (NearlyEqual(point, triPoint1) || NearlyEqual(point, triPoint2) ||
      NearlyEqual(point, triPoint3)) {
    return false;
  }
  const float d1 = Sign(point, triPoint1, triPoint2);
  const float d2 = Sign(point, triPoint2, triPoint3);
  const float d3 = Sign(point, triPoint3, triPoint1);
  const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(hasNegative && hasPositive);
}

namespace {

// Four float lanes (SSE on x86-64, NEON on ARM). Every lane computes with the same IEEE single
// operations as the scalar formulas, so the answers are those of LinesIntersect bit for bit.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

// Up to four triangles of one piece, moved by the piece's position, one triangle per lane.
// Unused lanes have empty bounds (min +inf, max -inf), which no rectangle overlaps.
struct TriangleLanes {
  Float4 xMin, xMax, yMin, yMax;
  Float4 x1, y1, x2, y2;  // starts of the edges p1p2, p1p3 (x1, y1) and p2p3 (x2, y2)
  Float4 sx[3], sy[3];    // the edges p1p2, p1p3, p2p3
};

inline Float4 Load(const float* values) {
  Float4 v;
  __builtin_memcpy(&v, values, sizeof v);
  return v;
}

TriangleLanes MakeLanes(const TriangleData* triangles, std::size_t count, Vector2 offset) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  alignas(16) float v[10][4] = {};
  for (int lane = 0; lane < 4; ++lane) {
    v[0][lane] = kInf;
    v[1][lane] = -kInf;
    v[2][lane] = kInf;
    v[3][lane] = -kInf;
  }
  for (std::size_t lane = 0; lane < count; ++lane) {
    const TriangleData& t = triangles[lane];
    v[0][lane] = offset.x + t.Bounds.xMin();
    v[1][lane] = offset.x + t.Bounds.xMax();
    v[2][lane] = offset.y + t.Bounds.yMin();
    v[3][lane] = offset.y + t.Bounds.yMax();
    const Vector2 p1 = t.p1 + offset;
    const Vector2 p2 = t.p2 + offset;
    const Vector2 p3 = t.p3 + offset;
    v[4][lane] = p1.x;
    v[5][lane] = p1.y;
    v[6][lane] = p2.x;
    v[7][lane] = p2.y;
    v[8][lane] = p3.x;
    v[9][lane] = p3.y;
  }
  TriangleLanes l;
  l.xMin = Load(v[0]);
  l.xMax = Load(v[1]);
  l.yMin = Load(v[2]);
  l.yMax = Load(v[3]);
  l.x1 = Load(v[4]);
  l.y1 = Load(v[5]);
  l.x2 = Load(v[6]);
  l.y2 = Load(v[7]);
  const Float4 x3 = Load(v[8]);
  const Float4 y3 = Load(v[9]);
  l.sx[0] = l.x2 - l.x1;
  l.sy[0] = l.y2 - l.y1;
  l.sx[1] = x3 - l.x1;
  l.sy[1] = y3 - l.y1;
  l.sx[2] = x3 - l.x2;
  l.sy[2] = y3 - l.y2;
  return l;
}

// Whether edge a-b crosses, in each lane, the edge from (cx, cy) along (sx, sy): the lane form
// of LinesIntersect (see Crosses).
inline Int4 CrossesLanes(Vector2 a, Vector2 b, Float4 cx, Float4 cy, Float4 sx, Float4 sy) {
  const float rx = b.x - a.x;
  const float ry = b.y - a.y;
  const Float4 d = rx * sy - ry * sx;
  const Float4 wx = a.x - cx;
  const Float4 wy = a.y - cy;
  const Float4 tn = wy * sx - wx * sy;
  const Float4 un = rx * wy - ry * wx;
  // The numerators taken with the sign of d; flipping the sign bit is an exact negation.
  const Int4 signOfD = std::bit_cast<Int4>(d) & static_cast<std::int32_t>(0x80000000u);
  const Float4 dd = std::bit_cast<Float4>(std::bit_cast<Int4>(d) ^ signOfD);
  const Float4 t = std::bit_cast<Float4>(std::bit_cast<Int4>(tn) ^ signOfD);
  const Float4 u = std::bit_cast<Float4>(std::bit_cast<Int4>(un) ^ signOfD);
  const Float4 zero = {0, 0, 0, 0};
  return (t > zero) & (t < dd) & (u > zero) & (u < dd);
}

// Whether triangle1 moved by tri1Offset overlaps any triangle in the lanes.
inline bool OverlapsLanes(const TriangleData& triangle1, Vector2 tri1Offset,
                          const TriangleLanes& l) {
  const Rect& r1 = triangle1.Bounds;
  // Rectangles first: a lane stays live unless one of the four rejections holds for it.
  const Int4 live = (tri1Offset.x + r1.xMax() > l.xMin) & (tri1Offset.x + r1.xMin() < l.xMax) &
                    (tri1Offset.y + r1.yMax() > l.yMin) & (tri1Offset.y + r1.yMin() < l.yMax);
  if ((live[0] | live[1] | live[2] | live[3]) == 0) return false;
  const Vector2 a1 = triangle1.p1 + tri1Offset;
  const Vector2 a2 = triangle1.p2 + tri1Offset;
  const Vector2 a3 = triangle1.p3 + tri1Offset;
  // All nine edge pairs: the answer is their union, and a branch per pair would cost more than
  // the work it skips.
  Int4 crossed = CrossesLanes(a1, a2, l.x1, l.y1, l.sx[0], l.sy[0]) |
                 CrossesLanes(a1, a2, l.x1, l.y1, l.sx[1], l.sy[1]) |
                 CrossesLanes(a1, a2, l.x2, l.y2, l.sx[2], l.sy[2]);
  crossed |= CrossesLanes(a1, a3, l.x1, l.y1, l.sx[0], l.sy[0]) |
             CrossesLanes(a1, a3, l.x1, l.y1, l.sx[1], l.sy[1]) |
             CrossesLanes(a1, a3, l.x2, l.y2, l.sx[2], l.sy[2]);
  crossed |= CrossesLanes(a2, a3, l.x1, l.y1, l.sx[0], l.sy[0]) |
             CrossesLanes(a2, a3, l.x1, l.y1, l.sx[1], l.sy[1]) |
             CrossesLanes(a2, a3, l.x2, l.y2, l.sx[2], l.sy[2]);
  crossed &= live;
  return (crossed[0] | crossed[1] | crossed[2] | crossed[3]) != 0;
}

}  // namespace

bool TrianglesOverlap(const TriangleData& triangle1, const TriangleData& triangle2,
                      Vector2 tri1Offset, Vector2 tri2Offset) {
  return OverlapsLanes(triangle1, tri1Offset, MakeLanes(&triangle2, 1, tri2Offset));
}

bool PolygonTrianglesOverlap(const PolygonData& a, Vector2 aPosition, const PolygonData& b,
                             Vector2 bPosition) {
  // The pieces overlap when any pair of their triangles does. Neither the order of the pairs nor
  // which piece is taken first can change that answer (the segment test is symmetric, exactly),
  // so the piece with more triangles goes into lanes, four at a time, and each triangle of the
  // other meets every group.
  const bool laneA = a.triangles.size() > b.triangles.size();
  const PolygonData& laned = laneA ? a : b;
  const PolygonData& other = laneA ? b : a;
  const Vector2 lanedPosition = laneA ? aPosition : bPosition;
  const Vector2 otherPosition = laneA ? bPosition : aPosition;
  const std::size_t count = laned.triangles.size();
  for (std::size_t first = 0; first < count; first += 4) {
    const TriangleLanes lanes = MakeLanes(laned.triangles.data() + first,
                                          std::min<std::size_t>(4, count - first), lanedPosition);
    for (const TriangleData& t : other.triangles) {
      if (OverlapsLanes(t, otherPosition, lanes)) return true;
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

bool SnapToGrid(const BoardFrame& frame, Vector2 center, Vector2 pieceSize, Vector2& gridPosition) {
  gridPosition = Vector2::Zero();
  const float side = frame.boardSide;
  const float half = side / 2;
  // An empty frame (no level laid out, or a grid of no cells) has no valid position.
  if (!(side > 0) || !(frame.polygonScale > 0)) return false;
  if (!(center.x >= -half && center.x < half && center.y >= -half && center.y < half)) return false;

  const float w = pieceSize.x * frame.polygonScale;
  const float h = pieceSize.y * frame.polygonScale;
  float left = center.x - w / 2 + half;
  float bottom = center.y - h / 2 + half;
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
  gridPosition =
      Vector2(RoundHalfEven(left / frame.polygonScale), RoundHalfEven(bottom / frame.polygonScale));
  return true;
}

}  // namespace quorrel::placement
