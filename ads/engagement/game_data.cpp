/*
 * Reads, writes and adds to persistent counters, using the reward type's name as the preference
 * key.
 */
#include "ads/engagement/game_data.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/engine.h"

namespace quorrel {

using DailyRewardSystem::RewardType;

std::int32_t GameData::Get(RewardType type) {
  return Engine::Get().prefs().GetInt(DailyRewardSystem::RewardTypeName(type), 0);
}

void GameData::Set(RewardType type, std::int32_t value) {
  Engine::Get().prefs().SetInt(DailyRewardSystem::RewardTypeName(type), value);
}

void GameData::Add(RewardType type, std::int32_t amount) {
  // Summed in 64 bits because 32 could overflow before the clamp: 2147483647 plus 5 is held at
  // 2147483647.
  const long long sum = static_cast<long long>(Get(type)) + amount;
  const long long held = std::clamp<long long>(sum, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
  Set(type, static_cast<std::int32_t>(held));
}

}  // namespace quorrel
