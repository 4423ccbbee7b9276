// The placement rules over the board's current level and pieces.
#include "board/game_area.h"

#include "framework/object_pool.h"

namespace quorrel {

GameArea::~GameArea() = default;

const std::vector<PolygonData>* GameArea::PlayablePolygons() const {
  // Completing the level sets activeLevelData to null, so from then on the rules built on this
  // refuse.
  if (activeLevelData == nullptr || !activeLevelData->IsPlayable()) return nullptr;
  return &activeLevelData->PolygonDatas();
}

const PolygonData* GameArea::PolygonFor(const std::vector<PolygonData>& polygons,
                                        const PolygonObject& object) {
  // Checks below zero first, since a negative index cast to size_t would become a huge number.
  if (object.index < 0 || static_cast<std::size_t>(object.index) >= polygons.size()) return nullptr;
  return &polygons[static_cast<std::size_t>(object.index)];
}

bool GameArea::TryGetValidGridPosition(Vector2& gridPosition) const {
  // Cleared before the checks, so each failing return leaves (0, 0) and the caller's old value
  // never survives.
  gridPosition = Vector2::Zero();
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  if (polygons == nullptr || activePolygonObject == nullptr) return false;
  const PolygonData* dragged = PolygonFor(*polygons, *activePolygonObject);
  if (dragged == nullptr) return false;

  Vector2 snapped;
  // The frame carries the layout's pixel sizes; SnapToGrid turns the dragged centre into a
  // whole-cell position, which must then also be free of other pieces.
  const placement::BoardFrame frame{boardSide, polygonScale};
  if (!placement::SnapToGrid(frame, activePolygonCenter, dragged->gridBounds.size(), snapped))
    return false;
  if (!CanPlaceActivePolygonOnGridAt(snapped)) return false;
  gridPosition = snapped;
  return true;
}

bool GameArea::CanPlaceActivePolygonOnGridAt(Vector2 gridPosition) const {
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  if (polygons == nullptr || activePolygonObject == nullptr) return false;
  const PolygonData* dragged = PolygonFor(*polygons, *activePolygonObject);
  if (dragged == nullptr) return false;
  for (const auto& other : polygonObjects) {
    // The dragged piece is told apart by index, so it cannot block itself if it is still marked as
    // on the board. Tray pieces are skipped because their gridPosition means nothing.
    if (other->index == activePolygonObject->index || !other->isOnBoard) continue;
    const PolygonData* placed = PolygonFor(*polygons, *other);
    if (placed != nullptr &&
        placement::PolygonsOverlap(*dragged, gridPosition, *placed, other->gridPosition)) {
      return false;
    }
  }
  return true;
}

// Piece 2's isOnBoard is not consulted, so the answer for a tray piece rests on whatever
// gridPosition it last held.
bool GameArea::CheckPolygonsOverlap(const PolygonObject& polygonObject1,
                                    const PolygonObject& polygonObject2,
                                    Vector2 pObj1GridPos) const {
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  if (polygons == nullptr) return false;
  const PolygonData* a = PolygonFor(*polygons, polygonObject1);
  const PolygonData* b = PolygonFor(*polygons, polygonObject2);
  return a != nullptr && b != nullptr &&
         placement::PolygonsOverlap(*a, pObj1GridPos, *b, polygonObject2.gridPosition);
}

PolygonObject* GameArea::GetSelectedPolygonOnBoard(Vector2 gridPosition) const {
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  if (polygons == nullptr) return nullptr;
  // polygonObjects is in index order, so returning the first hit is what makes the lowest index
  // win.
  for (const auto& object : polygonObjects) {
    if (!object->isOnBoard) continue;
    const PolygonData* polygon = PolygonFor(*polygons, *object);
    if (polygon != nullptr &&
        placement::IsPointInPolygon(gridPosition, *polygon, object->gridPosition)) {
      return object.get();
    }
  }
  return nullptr;
}

}  // namespace quorrel
