#pragma once
// The level in play: its pack, its level file and its state (placements and shown hints), the
// moves the board reports, the completion test, the hint candidates and the undo history. From
// the moment the last piece lands the level is solved and the session locked: the board lifts no
// piece, and placements, removals, Reset, Hint and Undo change nothing until the next start.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/model/board_listener.h"
#include "platform/signal.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"
#include "puzzle/pack_info.h"

namespace quorrel {

class LevelSession : public IBoardListener {
 public:
  // Makes the level the one in play, with an empty undo history.
  void Begin(PackInfo& pack, LevelData& level, std::shared_ptr<LevelSaveData> state);

  // The board's reports. A placement that puts the last piece on the board solves the level.
  void PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition) override;
  void PolygonRemovedFromBoard(std::int32_t polygonIndex) override;
  bool IsBoardLocked() const override { return IsSolved(); }

  // Forgets every placement (the shown hints stay) and the undo history; false when locked.
  bool Reset();
  // Solves the level as it stands (the direct call of the game manager); false when no level is
  // in play or it is solved already.
  bool Solve();
  // Takes back the last placement or removal; false when there is none or the level is solved.
  bool Undo();
  bool CanUndo() const { return !IsSolved() && !history_.empty(); }

  // The pieces a hint may show, in ascending order: neither hinted yet nor lying at their
  // solution position. None once solved.
  std::vector<std::int32_t> HintCandidates() const;
  void MarkHinted(std::int32_t polygonIndex);

  bool HasLevel() const { return pack_ != nullptr && level_ != nullptr && state_ != nullptr; }
  bool IsSolved() const { return solved_; }
  PackInfo* Pack() const { return pack_; }
  LevelData* Level() const { return level_; }
  LevelSaveData* State() const { return state_.get(); }
  const std::shared_ptr<LevelSaveData>& SharedState() const { return state_; }
  // Counts Begin calls, so a routine can tell whether a level was started since it began.
  std::uint32_t StartCount() const { return starts_; }

  // Raised once per start, when the level becomes solved.
  Signal<> solved;
  // Raised for every piece the board puts on the board while the level is open.
  Signal<std::int32_t> piecePlaced;

 private:
  struct Move {
    std::int32_t polygonIndex = 0;
    std::optional<Vector2> before;  // where the piece lay; none: in the tray
  };
  std::optional<Vector2> PlacedAt(std::int32_t polygonIndex) const;
  void MarkSolved();

  PackInfo* pack_ = nullptr;
  LevelData* level_ = nullptr;
  std::shared_ptr<LevelSaveData> state_;
  bool solved_ = false;
  std::uint32_t starts_ = 0;
  std::vector<Move> history_;
};

}  // namespace quorrel
