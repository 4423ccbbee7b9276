// The placement rules over the board's current level and pieces.
#include "board/board_pieces.h"

#include "puzzle/placement.h"

namespace quorrel {

// Keeps a pointer to the level, not a copy, so the level must outlive its use here. The records
// and the held piece are left alone; Clear is what drops them.
void BoardPieces::SetLevel(LevelData& level, float boardSide) {
  activeLevelData_ = &level;
  boardSide_ = boardSide;
  const std::int32_t gridSize = level.GridSize();
  // A side of 600 over 6 cells gives 100 pixels a cell; the test avoids dividing by zero.
  polygonScale_ = gridSize > 0 ? boardSide / static_cast<float>(gridSize) : 0;
}

// Each record has its own allocation, so the returned reference stays good while the vector grows,
// until Clear. Records are looked up by their place here, so they must be added in index order.
PolygonObject& BoardPieces::Add(std::unique_ptr<PolygonObject> piece) {
  polygonObjects_.push_back(std::move(piece));
  return *polygonObjects_.back();
}

void BoardPieces::Clear() {
  // The held piece is a plain pointer into the records and would dangle once they are destroyed.
  activePolygonObject_ = nullptr;
  polygonObjects_.clear();
}

// The rules reach the level's polygons through here, so StopPlay shuts them all off by nulling one
// pointer.
const std::vector<PolygonData>* BoardPieces::PlayablePolygons() const {
  if (activeLevelData_ == nullptr || !activeLevelData_->IsPlayable()) return nullptr;
  return &activeLevelData_->PolygonDatas();
}

const PolygonData* BoardPieces::PolygonFor(const std::vector<PolygonData>& polygons,
                                           const PolygonObject& object) {
  // The negative test comes first, because the cast would turn -1 into a huge unsigned number.
  if (object.index < 0 || static_cast<std::size_t>(object.index) >= polygons.size()) return nullptr;
  return &polygons[static_cast<std::size_t>(object.index)];
}

const PolygonData* BoardPieces::PolygonDataOf(const PolygonObject& piece) const {
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  return polygons != nullptr ? PolygonFor(*polygons, piece) : nullptr;
}

// Snaps the held centre to a cell, then tests that cell for overlap. The result is written only on
// success, and since (0, 0) is also a real position, callers must go by the return value.
bool BoardPieces::TryGetValidGridPosition(Vector2& gridPosition) const {
  gridPosition = Vector2::Zero();
  if (activePolygonObject_ == nullptr) return false;
  const PolygonData* dragged = PolygonDataOf(*activePolygonObject_);
  if (dragged == nullptr) return false;

  Vector2 snapped;
  const placement::BoardFrame frame{boardSide_, polygonScale_};
  if (!placement::SnapToGrid(frame, activePolygonCenter_, dragged->gridBounds.size(), snapped))
    return false;
  if (!CanPlaceActivePolygonOnGridAt(snapped)) return false;
  gridPosition = snapped;
  return true;
}

bool BoardPieces::CanPlaceActivePolygonOnGridAt(Vector2 gridPosition) const {
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  if (polygons == nullptr || activePolygonObject_ == nullptr) return false;
  const PolygonData* dragged = PolygonFor(*polygons, *activePolygonObject_);
  if (dragged == nullptr) return false;
  for (const auto& other : polygonObjects_) {
    // The held piece may still be marked as on the board, so it is skipped by index; otherwise it
    // could block its own move.
    if (other->index == activePolygonObject_->index || !other->isOnBoard) continue;
    const PolygonData* placed = PolygonFor(*polygons, *other);
    if (placed != nullptr &&
        placement::PolygonsOverlap(*dragged, gridPosition, *placed, other->gridPosition)) {
      return false;
    }
  }
  return true;
}

// Piece 2 is tested at its grid position whether or not it is on the board. False can also mean
// that a piece has no level data, not just that the two are apart.
bool BoardPieces::CheckPolygonsOverlap(const PolygonObject& polygonObject1,
                                       const PolygonObject& polygonObject2,
                                       Vector2 pObj1GridPos) const {
  const PolygonData* a = PolygonDataOf(polygonObject1);
  const PolygonData* b = PolygonDataOf(polygonObject2);
  return a != nullptr && b != nullptr &&
         placement::PolygonsOverlap(*a, pObj1GridPos, *b, polygonObject2.gridPosition);
}

// Returns the place in the records, not the piece's own index field, ready to pass to at().
std::int32_t BoardPieces::SelectedAt(Vector2 gridPosition) const {
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  if (polygons == nullptr) return -1;
  for (std::size_t i = 0; i < polygonObjects_.size(); ++i) {
    const PolygonObject& object = *polygonObjects_[i];
    if (!object.isOnBoard) continue;
    const PolygonData* polygon = PolygonFor(*polygons, object);
    if (polygon != nullptr &&
        placement::IsPointInPolygon(gridPosition, *polygon, object.gridPosition)) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

// Both overloads share SelectedAt and turn its -1 into null before at() is reached.
PolygonObject* BoardPieces::GetSelectedPolygonOnBoard(Vector2 gridPosition) {
  const std::int32_t i = SelectedAt(gridPosition);
  return i < 0 ? nullptr : &at(i);
}

const PolygonObject* BoardPieces::GetSelectedPolygonOnBoard(Vector2 gridPosition) const {
  const std::int32_t i = SelectedAt(gridPosition);
  return i < 0 ? nullptr : &at(i);
}

}  // namespace quorrel
