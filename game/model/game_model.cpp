/*
 * Runs a level from start to recorded outcome. StartLevel fills the session and signals the start;
 * the session's own signals then lead back into OnPlaced and OnSolved, which update the progress
 * before telling listeners.
 */
#include "game/model/game_model.h"

#include "platform/format.h"
#include "platform/log.h"
#include "puzzle/level_check.h"

namespace quorrel {

// Both connections are declared after session_, so they are made once its signals exist and go
// before it does.
GameModel::GameModel(RewardRules rules)
    : rules_(rules),
      solvedConnection_(session_.solved.Connect([this] { OnSolved(); })),
      placedConnection_(session_.piecePlaced.Connect([this](std::int32_t) { OnPlaced(); })) {}

bool GameModel::StartLevel(PackInfo& pack, LevelData& level) {
  // A level without pieces, or whose pieces do not tile its board, could never be completed; the
  // board must never be handed one.
  if (const Result<void> playable = CheckPlayable(level); !playable) {
    log::Error(Format("[GameManager] StartLevel | Level {0} cannot be played: {1}", level.Id(),
                      playable.error()));
    return false;
  }
  // The session must be filled before levelStarted, whose listeners read the level from it.
  session_.Begin(pack, level, progress_.GetLevelSaveData(level));
  progress_.SetLastPlayed({pack.packId, level.LevelIndex()});
  levelStarted.Invoke();
  screenWanted.Invoke(screen_id::kGame);
  progress_.CountLevelStart();
  return true;
}

void GameModel::NextLevel() {
  if (!session_.HasLevel()) {
    log::Error("[GameManager] NextLevel | Data is null");
    return;
  }
  // In a pack of 10 levels, index 9 gives 10, which ends the call.
  const std::size_t next = static_cast<std::size_t>(session_.Level()->LevelIndex()) + 1;
  const LevelDataList& levels = session_.Pack()->LevelDatas();
  if (next >= levels.size()) return;
  StartLevel(*session_.Pack(), *levels[next]);
}

void GameModel::OnPlaced() {
  if (progress_.firstDropMade()) return;
  // Marked before the signal, so a listener that places a piece cannot raise it twice.
  progress_.MarkFirstDrop();
  firstDropMade.Invoke();
}

void GameModel::OnSolved() {
  LevelData& level = *session_.Level();
  // Worked out before Apply, so the outcome is judged against the progress without this
  // completion.
  const LevelOutcome outcome = CompleteLevel(progress_, session_.Pack(), level, rules_);
  progress_.Apply(outcome, level, session_.SharedState());
  levelCompleted.Invoke(outcome);
}

}  // namespace quorrel
