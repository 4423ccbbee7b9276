#pragma once
// The settings of the daily reward, the rating panel and the share, read from content/game.json:
// the "daily_rewards" section (ads/engagement/rewards_database.h) and the store page address
// "game_manager.store_page_address", an https address ending in "id=" to which the package
// identifier is appended.

#include <string>

#include "ads/engagement/rewards_database.h"
#include "platform/result.h"

namespace quorrel {

class JsonNode;

struct EngagementSettings {
  DailyRewardSettings dailyRewards;
  std::string storePageAddress;
};

// `document` is the whole of game.json.
Result<EngagementSettings> ReadEngagementSettings(const JsonNode& document);

}  // namespace quorrel
