#pragma once
// The board: a square grid the player drags pieces onto. This part holds the placement rules over
// the board's current level and pieces; the geometry itself is in puzzle/placement.h. The layout
// and drag code sets boardSide, polygonScale and activePolygonCenter before asking.

#include <memory>
#include <vector>

#include "board/polygon_object.h"
#include "engine/math.h"
#include "puzzle/level_data.h"
#include "puzzle/placement.h"

namespace quorrel {

class GameArea {
 public:
  LevelData* activeLevelData = nullptr;
  float polygonScale = 0;  // pixels per cell: boardSide / GridSize
  std::vector<std::unique_ptr<PolygonObject>> polygonObjects;  // in piece-index order
  PolygonObject* activePolygonObject = nullptr;                // the piece being dragged

  float boardSide = 0;          // W: the board's side in pixels, centred on its local origin
  Vector2 activePolygonCenter;  // the dragged piece's centre in the board's local pixel frame

  // The snapped grid position for the dragged piece where it is now; false (and (0, 0)) when its
  // centre is off the board or the position is taken.
  bool TryGetValidGridPosition(Vector2& gridPosition) const;
  // Whether the dragged piece at gridPosition overlaps no other piece on the board.
  bool CanPlaceActivePolygonOnGridAt(Vector2 gridPosition) const;
  // Whether piece 1 taken at pObj1GridPos overlaps piece 2 at its own grid position.
  bool CheckPolygonsOverlap(const PolygonObject& polygonObject1, const PolygonObject& polygonObject2,
                            Vector2 pObj1GridPos) const;
  // The placed piece under a fractional grid point, the lowest index first; none when empty.
  PolygonObject* GetSelectedPolygonOnBoard(Vector2 gridPosition) const;

  static bool TrianglesOverlap(const TriangleData& triangle1, const TriangleData& triangle2,
                               Vector2 tri1Offset, Vector2 tri2Offset) {
    return placement::TrianglesOverlap(triangle1, triangle2, tri1Offset, tri2Offset);
  }
  static bool LinesIntersect(Vector2 l1a, Vector2 l1b, Vector2 l2a, Vector2 l2b) {
    return placement::LinesIntersect(l1a, l1b, l2a, l2b);
  }
  static bool IsPointInTriangle(Vector2 point, Vector2 triPoint1, Vector2 triPoint2, Vector2 triPoint3) {
    return placement::IsPointInTriangle(point, triPoint1, triPoint2, triPoint3);
  }
  static float Sign(Vector2 p1, Vector2 p2, Vector2 p3) { return placement::Sign(p1, p2, p3); }

 private:
  // The level's pieces when it can be played; null otherwise, and every rule then refuses.
  const std::vector<PolygonData>* PlayablePolygons() const;
  static const PolygonData* PolygonFor(const std::vector<PolygonData>& polygons, const PolygonObject& object);
};

}  // namespace quorrel
