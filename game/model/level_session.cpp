/*
 * Keeps the level in play as borrowed pointers to its pack and level file plus a shared state, and
 * edits that state as the board reports moves. Placements and removals push the piece's earlier
 * position onto the history, and Undo pops it. A full board or a call to Solve leads to
 * MarkSolved, which locks the session until Begin opens it again.
 */
#include "game/model/level_session.h"

#include "platform/log.h"

namespace quorrel {
namespace {

// Squared distance below which a placed piece counts as lying at its solution position; the
// single-precision value of 1e-10.
constexpr float kSolvedDistanceSquared = 1e-10f;

}  // namespace

void LevelSession::Begin(PackInfo& pack, LevelData& level, std::shared_ptr<LevelSaveData> state) {
  pack_ = &pack;
  level_ = &level;
  state_ = std::move(state);
  solved_ = false;
  history_.clear();
  ++starts_;
}

// Reads state_ unchecked, so callers test HasLevel() first.
std::optional<Vector2> LevelSession::PlacedAt(std::int32_t polygonIndex) const {
  auto it = state_->placedPositions.find(polygonIndex);
  if (it == state_->placedPositions.end()) return std::nullopt;
  return it->second;
}

void LevelSession::PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition) {
  if (!HasLevel()) {
    log::Error("[GameManager] PolygonPlacedOnBoard | Data is null");
    return;
  }
  if (solved_) return;
  const std::optional<Vector2> before = PlacedAt(polygonIndex);
  // A piece set down where it already lay adds no move, so Undo has no empty step to take back.
  if (before != gridPosition) history_.push_back({polygonIndex, before});
  state_->placedPositions[polygonIndex] = gridPosition;
  // Raised before the completion test, so listeners hear of the last piece before they hear that
  // the level is solved.
  piecePlaced.Invoke(polygonIndex);
  // The board's rules keep placed pieces apart and on the board, so a full count is a solution.
  if (state_->placedPositions.size() == level_->PolygonDatas().size()) MarkSolved();
}

void LevelSession::PolygonRemovedFromBoard(std::int32_t polygonIndex) {
  if (!HasLevel()) {
    log::Error("[GameManager] PolygonRemovedFromBoard | Data is null");
    return;
  }
  if (solved_) return;
  const std::optional<Vector2> before = PlacedAt(polygonIndex);
  if (!before) return;  // from the tray back to the tray: nothing moved
  history_.push_back({polygonIndex, before});
  state_->placedPositions.erase(polygonIndex);
}

bool LevelSession::Reset() {
  if (!HasLevel()) {
    log::Error("[GameManager] ResetActiveLevel | Data is null");
    return false;
  }
  if (solved_) return false;
  state_->placedPositions.clear();
  // Old moves would let Undo bring back pieces from before the reset.
  history_.clear();
  return true;
}

bool LevelSession::Solve() {
  if (!HasLevel()) {
    log::Error("[GameManager] ActiveLevelCompleted | Data is null");
    return false;
  }
  if (solved_) return false;
  MarkSolved();
  return true;
}

// The lock and the cleared history come before the signal, so its listeners already find the
// session solved.
void LevelSession::MarkSolved() {
  solved_ = true;
  history_.clear();
  solved.Invoke();
}

bool LevelSession::Undo() {
  if (!HasLevel() || !CanUndo()) return false;
  const Move move = history_.back();
  history_.pop_back();
  // A piece moved from (0, 0) to (3, 1) returns to (0, 0); one that came from the tray has no
  // earlier position and is erased. Writing the map directly records no new move and raises no
  // signal.
  if (move.before) {
    state_->placedPositions[move.polygonIndex] = *move.before;
  } else {
    state_->placedPositions.erase(move.polygonIndex);
  }
  return true;
}

std::vector<std::int32_t> LevelSession::HintCandidates() const {
  std::vector<std::int32_t> candidates;
  if (!HasLevel() || solved_) return candidates;
  const std::vector<PolygonData>& pieces = level_->PolygonDatas();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    if (state_->IsHintDisplayed(index)) continue;
    const std::optional<Vector2> placed = PlacedAt(index);
    // A piece placed elsewhere stays a candidate; the squared limit 1e-10 means a distance of
    // 0.00001.
    if (placed &&
        (*placed - pieces[i].gridBounds.position()).SqrMagnitude() < kSolvedDistanceSquared) {
      continue;
    }
    candidates.push_back(index);
  }
  return candidates;
}

void LevelSession::MarkHinted(std::int32_t polygonIndex) {
  if (HasLevel()) state_->AddHintDisplayed(polygonIndex);
}

}  // namespace quorrel
