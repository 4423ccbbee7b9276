#pragma once
// The meta-game as a plain model: the progress, the level in play and the reward rules. It starts
// levels, turns a solved level into its outcome and records it, and says what it wants shown
// through typed signals; the game manager owns it and presents what it signals. No engine, no
// scene, no singleton: a test drives it directly.

#include <cstdint>

#include "game/model/ids.h"
#include "game/model/level_outcome.h"
#include "game/model/level_session.h"
#include "game/model/progress.h"
#include "platform/signal.h"

namespace quorrel {

class GameModel {
 public:
  explicit GameModel(RewardRules rules = {});
  GameModel(const GameModel&) = delete;
  GameModel& operator=(const GameModel&) = delete;

  // Makes the level the one in play and asks for the game screen; a level that cannot be played
  // (malformed file, no pieces, pieces that do not tile the board) is refused with an error line
  // and the level in play stays.
  bool StartLevel(PackInfo& pack, LevelData& level);
  // Starts the level after the one in play in its pack; after the last one nothing happens.
  void NextLevel();

  Progress& progress() { return progress_; }
  const Progress& progress() const { return progress_; }
  LevelSession& session() { return session_; }
  const LevelSession& session() const { return session_; }
  const RewardRules& rules() const { return rules_; }
  void SetRules(RewardRules rules) { rules_ = rules; }

  // Raised in this order by StartLevel: the level is in play (its board may be set up), then the
  // screen it is played on.
  Signal<> levelStarted;
  Signal<const ScreenId&> screenWanted;
  // Raised when the level in play is solved, after the outcome is recorded in the progress.
  Signal<const LevelOutcome&> levelCompleted;
  // Raised once in a player's life: the first piece ever dropped on a board (the progress
  // remembers it).
  Signal<> firstDropMade;

 private:
  void OnSolved();
  void OnPlaced();

  RewardRules rules_;
  Progress progress_;
  LevelSession session_;
  Connection solvedConnection_;
  Connection placedConnection_;
};

}  // namespace quorrel
