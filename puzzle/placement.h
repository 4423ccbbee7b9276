#pragma once
// The placement rules of the board as pure geometry in grid units and 32-bit floats: snapping a
// dragged piece to whole cells, the overlap test between two pieces, and the point-in-triangle
// test. They run on every drag event, so they allocate nothing and reject by bounding
// rectangles (first whole pieces, then triangle pairs) before any edge work.
//
// Overlap here means a proper crossing of two edges; edges lying along each other, touching at
// a corner, or one triangle wholly inside another do not count. That is the game's rule, and
// level files are made so that it is enough (see puzzle/level_check.h for the stricter test).

#include "platform/math.h"
#include "puzzle/polygon_data.h"
#include "puzzle/triangle_data.h"

namespace quorrel::placement {

// Whether segments l1a-l1b and l2a-l2b cross strictly inside both. Parallel and collinear
// segments never cross; neither do segments meeting at an end point.
bool LinesIntersect(Vector2 l1a, Vector2 l1b, Vector2 l2a, Vector2 l2b);

// The cross product the point-in-triangle test is built on.
float Sign(Vector2 p1, Vector2 p2, Vector2 p3);

// Points on an edge are inside; points at a corner (closer than 1e-5) are outside.
bool IsPointInTriangle(Vector2 point, Vector2 triPoint1, Vector2 triPoint2, Vector2 triPoint3);

// Whether two triangles, each moved by its offset, have crossing edges.
bool TrianglesOverlap(const TriangleData& triangle1, const TriangleData& triangle2,
                      Vector2 tri1Offset, Vector2 tri2Offset);

// Whether any triangle of piece a at aPosition overlaps one of piece b at bPosition.
bool PolygonTrianglesOverlap(const PolygonData& a, Vector2 aPosition, const PolygonData& b,
                             Vector2 bPosition);

// Whether piece a at grid position aPosition overlaps piece b at bPosition. Inline so that the
// common answer, rectangles apart (touching counts as apart), costs no call.
inline bool PolygonsOverlap(const PolygonData& a, Vector2 aPosition, const PolygonData& b,
                            Vector2 bPosition) {
  const Vector2 aSize = a.gridBounds.size();
  const Vector2 bSize = b.gridBounds.size();
  if (aPosition.x + aSize.x <= bPosition.x || aPosition.x >= bPosition.x + bSize.x ||
      aPosition.y + aSize.y <= bPosition.y || aPosition.y >= bPosition.y + bSize.y) {
    return false;
  }
  return PolygonTrianglesOverlap(a, aPosition, b, bPosition);
}

// Whether point (grid units) lies in one of the piece's triangles at grid position `position`.
bool IsPointInPolygon(Vector2 point, const PolygonData& polygon, Vector2 position);

// The board as the snapping sees it: side W in pixels, centred on its local origin, and the
// pixels per cell.
struct BoardFrame {
  float boardSide = 0;
  float polygonScale = 0;
};

// Snaps a piece of `pieceSize` cells whose centre is at `center` (board-local pixels) to whole
// cells inside the board. False when the centre is off the board (or the frame is empty); then
// gridPosition is (0, 0).
bool SnapToGrid(const BoardFrame& frame, Vector2 center, Vector2 pieceSize, Vector2& gridPosition);

}  // namespace quorrel::placement
