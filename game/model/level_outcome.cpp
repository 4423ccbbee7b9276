/*
 * Only reads the progress and returns the result as a value, from which Progress::Apply takes the
 * new counter; it has to run before the level is recorded, or firstCompletion would come out
 * false.
 */
#include "game/model/level_outcome.h"

#include <algorithm>

#include "game/model/progress.h"

namespace quorrel {

LevelOutcome CompleteLevel(const Progress& progress, const PackInfo* pack, const LevelData& level,
                           const RewardRules& rules) {
  LevelOutcome outcome;
  outcome.rules = rules;
  const auto& lastCompleted = progress.packLastCompletedLevel();
  auto entry = lastCompleted.find(level.PackId());
  // -1 lies below index 0, so an untouched pack's first level counts as new.
  const std::int32_t last = entry != lastCompleted.end() ? entry->second : -1;
  outcome.firstCompletion = last < level.LevelIndex();
  outcome.numLevelsCompletedBefore = progress.NumLevelsCompleted();
  std::int32_t completed = progress.NumLevelsCompleted();
  if (outcome.firstCompletion) {
    // Capping before adding keeps a full counter at kMaxCounter.
    completed = std::min(completed, Progress::kMaxCounter - 1) + 1;
    outcome.starsAwarded = 1;
  }
  outcome.numLevelsCompletedAfter = completed;
  // With the default rules, 9 before gives 10 after, 100 coins and 0 kept.
  if (completed >= rules.numLevelsForReward) {
    outcome.rewardReached = true;
    outcome.coinsAwarded = rules.numCoinsRewarded;
    completed = 0;
  }
  outcome.numLevelsCompletedAfterReward = completed;
  const std::size_t next = static_cast<std::size_t>(level.LevelIndex()) + 1;
  outcome.lastLevelOfPack = pack != nullptr && next >= pack->LevelCount();
  if (pack != nullptr && !outcome.lastLevelOfPack) {
    outcome.nextLevelIndex = static_cast<std::int32_t>(next);
  }
  return outcome;
}

}  // namespace quorrel
