#pragma once
// The ordered list of daily rewards, authored with the game in the "daily_rewards" section of
// content/game.json, together with the two delays of the daily reward:
//
//   "daily_rewards": {"next_reward_delay_hours": 23, "check_for_reward_delay_seconds": 5,
//                     "rewards": [{"type": "Coins", "amount": 50}, ...]}

#include <cstdint>
#include <string>
#include <vector>

#include "ads/engagement/reward.h"
#include "platform/result.h"

namespace quorrel {

class JsonNode;

class RewardsDatabase {
 public:
  std::vector<DailyRewardSystem::Reward> rewards;

  std::int32_t rewardsCount() const { return static_cast<std::int32_t>(rewards.size()); }
  // `index` must be below rewardsCount.
  const DailyRewardSystem::Reward& GetReward(std::int32_t index) const {
    return rewards[static_cast<std::size_t>(index)];
  }
};

struct DailyRewardSettings {
  RewardsDatabase rewardsDB;
  double nextRewardDelay = 23.0;     // hours
  float checkForRewardDelay = 5.0f;  // seconds
};

// An absent section gives the defaults and an empty list. A reward of an unknown type, an
// amount that is not a whole number above 0, or a delay that is not above 0 is an error.
Result<DailyRewardSettings> ReadDailyRewardSettings(const JsonNode& section);

}  // namespace quorrel
