#pragma once
// The board's pieces and the one held, and the placement rules over them: what the board asks
// while a piece is dragged. It knows the level, the board's side and the cell size, and one
// record per piece; it draws nothing and needs no scene, so the rules can be asked (and tested)
// alone. The board (GameArea) owns one and keeps it in step with what it shows.

#include <cstdint>
#include <memory>
#include <vector>

#include "board/polygon_object.h"
#include "platform/math.h"
#include "puzzle/level_data.h"

namespace quorrel {

class BoardPieces {
 public:
  // The level in play on a board of `boardSide` pixels; the cell size is the side over the
  // level's grid size (0 for a level without a grid, whose every rule then refuses).
  void SetLevel(LevelData& level, float boardSide);
  // The level can no longer be played (it is solved, or it cannot be): the pieces, the side and
  // the cell size stay as they are, and every rule refuses.
  void StopPlay() { activeLevelData_ = nullptr; }
  LevelData* activeLevelData() const { return activeLevelData_; }
  float boardSide() const { return boardSide_; }        // W, centred on the board's origin
  float polygonScale() const { return polygonScale_; }  // pixels per cell: W / GridSize
  // The centre, in the board's local pixel frame, of a piece `size` pixels large whose lower-left
  // corner is at the grid position `gridPosition`; and the fractional grid point under `local`.
  Vector2 CentreAt(Vector2 gridPosition, Vector2 size) const {
    return {gridPosition.x * polygonScale_ + size.x / 2 - boardSide_ / 2,
            gridPosition.y * polygonScale_ + size.y / 2 - boardSide_ / 2};
  }
  Vector2 GridPointAt(Vector2 local) const {
    return {(local.x + boardSide_ / 2) / polygonScale_, (local.y + boardSide_ / 2) / polygonScale_};
  }

  // The records, in piece-index order.
  PolygonObject& Add(std::unique_ptr<PolygonObject> piece);
  // Forgets every record and the held piece.
  void Clear();
  std::int32_t count() const { return static_cast<std::int32_t>(polygonObjects_.size()); }
  bool empty() const { return polygonObjects_.empty(); }
  PolygonObject& at(std::int32_t index) { return *polygonObjects_.at(Slot(index)); }
  const PolygonObject& at(std::int32_t index) const { return *polygonObjects_.at(Slot(index)); }
  // Read-only walks over the records, in index order.
  class ConstIterator {
   public:
    using Base = std::vector<std::unique_ptr<PolygonObject>>::const_iterator;
    explicit ConstIterator(Base it) : it_(it) {}
    const PolygonObject& operator*() const { return **it_; }
    ConstIterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const ConstIterator& other) const = default;

   private:
    Base it_;
  };
  ConstIterator begin() const { return ConstIterator(polygonObjects_.begin()); }
  ConstIterator end() const { return ConstIterator(polygonObjects_.end()); }

  // The piece being dragged, and its centre in the board's local pixel frame.
  void Hold(PolygonObject& piece) { activePolygonObject_ = &piece; }
  void LetGo() { activePolygonObject_ = nullptr; }
  void MoveHeldCentre(Vector2 centre) { activePolygonCenter_ = centre; }
  PolygonObject* activePolygonObject() { return activePolygonObject_; }
  const PolygonObject* activePolygonObject() const { return activePolygonObject_; }
  Vector2 activePolygonCenter() const { return activePolygonCenter_; }

  // The rules.
  // The snapped grid position for the held piece where it is now; false (and (0, 0)) when its
  // centre is off the board or the position is taken.
  bool TryGetValidGridPosition(Vector2& gridPosition) const;
  // Whether the held piece at gridPosition overlaps no other piece on the board.
  bool CanPlaceActivePolygonOnGridAt(Vector2 gridPosition) const;
  // Whether piece 1 taken at pObj1GridPos overlaps piece 2 at its own grid position.
  bool CheckPolygonsOverlap(const PolygonObject& polygonObject1,
                            const PolygonObject& polygonObject2, Vector2 pObj1GridPos) const;
  // The placed piece under a fractional grid point, the lowest index first; none when empty.
  PolygonObject* GetSelectedPolygonOnBoard(Vector2 gridPosition);
  const PolygonObject* GetSelectedPolygonOnBoard(Vector2 gridPosition) const;
  // Where in the records the placed piece under a fractional grid point is, the lowest index
  // first; -1 for none.
  std::int32_t SelectedAt(Vector2 gridPosition) const;
  // The level's record of a piece while the level can be played; null otherwise.
  const PolygonData* PolygonDataOf(const PolygonObject& piece) const;

 private:
  static std::size_t Slot(std::int32_t index) { return static_cast<std::size_t>(index); }
  // The level's pieces when it can be played; null otherwise, and every rule then refuses.
  const std::vector<PolygonData>* PlayablePolygons() const;
  static const PolygonData* PolygonFor(const std::vector<PolygonData>& polygons,
                                       const PolygonObject& object);

  LevelData* activeLevelData_ = nullptr;
  float boardSide_ = 0;
  float polygonScale_ = 0;
  std::vector<std::unique_ptr<PolygonObject>> polygonObjects_;
  PolygonObject* activePolygonObject_ = nullptr;
  Vector2 activePolygonCenter_;
};

}  // namespace quorrel
