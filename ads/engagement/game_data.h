#pragma once
// Three persistent counters, one per daily reward type, kept under the preference keys
// "Metals", "Coins" and "Gems" (0 when absent). A set is written to its key at once. They are
// separate from the coin balance of the currency service.
//
// The preference store already holds its values in memory for the whole run, so the counters
// read through it rather than keeping a second copy that could go stale when a new engine (a
// test, a reloaded store) takes over.

#include <cstdint>

#include "ads/engagement/reward.h"

namespace quorrel {

class GameData {
 public:
  static std::int32_t Metals() { return Get(DailyRewardSystem::RewardType::Metals); }
  static std::int32_t Coins() { return Get(DailyRewardSystem::RewardType::Coins); }
  static std::int32_t Gems() { return Get(DailyRewardSystem::RewardType::Gems); }
  static void SetMetals(std::int32_t value) { Set(DailyRewardSystem::RewardType::Metals, value); }
  static void SetCoins(std::int32_t value) { Set(DailyRewardSystem::RewardType::Coins, value); }
  static void SetGems(std::int32_t value) { Set(DailyRewardSystem::RewardType::Gems, value); }

  static std::int32_t Get(DailyRewardSystem::RewardType type);
  static void Set(DailyRewardSystem::RewardType type, std::int32_t value);
  // Adds `amount`, held at the 32-bit limits rather than wrapping round.
  static void Add(DailyRewardSystem::RewardType type, std::int32_t amount);
};

}  // namespace quorrel
