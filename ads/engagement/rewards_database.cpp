/*
 * Turns the authored reward section into typed settings, and reward kinds into names and back. The
 * reader starts from the defaults and overwrites a delay only when its key is present and valid.
 * The first bad value ends the reading with an error that quotes it, so a caller gets complete
 * settings or none.
 */
#include "ads/engagement/rewards_database.h"

#include "platform/format.h"
#include "platform/json.h"

namespace quorrel {

using DailyRewardSystem::Reward;
using DailyRewardSystem::RewardType;

std::string_view DailyRewardSystem::RewardTypeName(RewardType type) {
  switch (type) {
    case RewardType::Metals:
      return "Metals";
    case RewardType::Coins:
      return "Coins";
    case RewardType::Gems:
      return "Gems";
  }
  // Reached only by a value outside the three enumerators, such as one cast from an integer.
  return "Coins";
}

std::optional<RewardType> DailyRewardSystem::RewardTypeFromName(std::string_view name) {
  // Searching through RewardTypeName keeps one table of names for both directions. The match is
  // exact, so "coins" gives nullopt.
  for (RewardType type : {RewardType::Metals, RewardType::Coins, RewardType::Gems}) {
    if (RewardTypeName(type) == name) return type;
  }
  return std::nullopt;
}

Result<DailyRewardSettings> ReadDailyRewardSettings(const JsonNode& section) {
  DailyRewardSettings settings;
  if (section.IsAbsent()) return settings;
  if (!section.IsObject()) {
    return Error{"\"daily_rewards\" is not an object"};
  }
  const JsonNode& hours = section["next_reward_delay_hours"];
  if (!hours.IsAbsent()) {
    // Written as a negated "above 0" so that a NaN, which fails every comparison, is refused as
    // well.
    if (!hours.IsNumber() || !(hours.AsDouble() > 0)) {
      return Error{
          Format("\"daily_rewards.next_reward_delay_hours\" {0} is not above 0", hours.ToJson())};
    }
    settings.nextRewardDelay = hours.AsDouble();
  }
  const JsonNode& seconds = section["check_for_reward_delay_seconds"];
  if (!seconds.IsAbsent()) {
    if (!seconds.IsNumber() || !(seconds.AsDouble() > 0)) {
      return Error{Format("\"daily_rewards.check_for_reward_delay_seconds\" {0} is not above 0",
                          seconds.ToJson())};
    }
    settings.checkForRewardDelay = seconds.AsFloat();
  }
  const JsonNode& list = section["rewards"];
  if (!list.IsAbsent() && !list.IsArray()) {
    return Error{"\"daily_rewards.rewards\" is not a list"};
  }
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const JsonNode& entry = list[i];
    const std::optional<RewardType> type =
        DailyRewardSystem::RewardTypeFromName(entry["type"].AsText());
    if (!type) {
      return Error{Format(
          "\"daily_rewards.rewards\" entry {0}: type {1} is not \"Metals\", \"Coins\" or \"Gems\"",
          i, entry["type"].ToJson())};
    }
    const JsonNode& amount = entry["amount"];
    // The range is tested on the long value before AsInt narrows it, so 5000000000 is reported
    // instead of being cut to 32 bits.
    if (!amount.IsInteger() || amount.AsLong() < 1 || amount.AsLong() > 1000000) {
      return Error{Format(
          "\"daily_rewards.rewards\" entry {0}: amount {1} is not a whole number from 1 to 1000000",
          i, amount.ToJson())};
    }
    settings.rewardsDB.rewards.push_back(Reward{*type, amount.AsInt()});
  }
  return settings;
}

}  // namespace quorrel
