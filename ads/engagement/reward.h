#pragma once
// A daily reward: what kind of thing it gives and how much.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorrel::DailyRewardSystem {

enum class RewardType : std::int32_t { Metals = 0, Coins = 1, Gems = 2 };

struct Reward {
  RewardType Type = RewardType::Coins;
  std::int32_t Amount = 0;
  constexpr bool operator==(const Reward&) const = default;
};

// "Metals", "Coins", "Gems": the names content files use, and the preference keys of the
// counters.
std::string_view RewardTypeName(RewardType type);
std::optional<RewardType> RewardTypeFromName(std::string_view name);

}  // namespace quorrel::DailyRewardSystem
