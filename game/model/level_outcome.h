#pragma once
// What solving a level earns, worked out in one pure function from the progress before it: the
// star of a first-time completion, the coins of every numLevelsForReward-th one, and where play
// goes next. The celebration presents it; nothing in it is decided twice.

#include <cstdint>
#include <optional>

#include "puzzle/level_data.h"
#include "puzzle/pack_info.h"

namespace quorrel {

class Progress;

// The reward settings of the game.
struct RewardRules {
  std::int32_t numLevelsForReward = 10;  // first-time completions per coin reward
  std::int32_t numCoinsRewarded = 100;   // coins per reward
};

struct LevelOutcome {
  bool firstCompletion = false;  // the level's index was above the pack's last completed one
  bool lastLevelOfPack = false;
  std::int32_t starsAwarded = 0;  // 1 for a first-time completion
  bool rewardReached = false;     // the first-time completion counter reached the reward
  std::int32_t coinsAwarded = 0;
  // The counter of first-time completions before this one, after its increase, and after the
  // reward reset it (what the progress keeps).
  std::int32_t numLevelsCompletedBefore = 0;
  std::int32_t numLevelsCompletedAfter = 0;
  std::int32_t numLevelsCompletedAfterReward = 0;
  RewardRules rules;
  // The level after this one in its pack; none after the last.
  std::optional<std::int32_t> nextLevelIndex;
};

LevelOutcome CompleteLevel(const Progress& progress, const PackInfo* pack, const LevelData& level,
                           const RewardRules& rules);

}  // namespace quorrel
