/*
 * Reads the daily reward section and the store page address from the whole game document,
 * returning the first error found instead of partial settings. The section's own rules are left to
 * ReadDailyRewardSettings; the address is checked here by its form alone, without opening it.
 */
#include "ads/engagement/engagement_settings.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/json.h"

namespace quorrel {

namespace {

// The characters a web address may hold unescaped.
bool IsAddressCharacter(char c) {
  static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kOthers.find(c) != std::string_view::npos;
}

bool IsStorePageAddress(const std::string& address) {
  constexpr std::string_view kScheme = "https://";
  return address.starts_with(kScheme) && address.size() > kScheme.size() + 3 &&
         address[kScheme.size()] != '/' && address.ends_with("id=") &&
         std::all_of(address.begin(), address.end(), IsAddressCharacter);
}

}  // namespace

Result<EngagementSettings> ReadEngagementSettings(const JsonNode& document) {
  EngagementSettings settings;
  Result<DailyRewardSettings> daily = ReadDailyRewardSettings(document["daily_rewards"]);
  if (!daily.ok()) return Error{daily.error()};
  settings.dailyRewards = std::move(daily).value();
  const JsonNode& store = document["game_manager"]["store_page_address"];
  // A missing address is no error: storePageAddress stays empty.
  if (!store.IsAbsent()) {
    const std::string address = store.AsText();
    if (!store.IsString() || !IsStorePageAddress(address))
      return Error{Format(
          "\"game_manager.store_page_address\" {0} is not an https address ending in \"id=\"",
          store.ToJson())};
    settings.storePageAddress = address;
  }
  return settings;
}

}  // namespace quorrel
