/*
 * Checks the ad section member by member and stops at the first bad value with an error that names
 * it, so a caller gets either complete settings or none. Optional members left out keep the
 * defaults of AdsSettings, while the house subtree is passed on as it is for its network to read.
 */
#include "ads/ads_settings.h"

#include <cctype>

#include "platform/format.h"

namespace quorrel {

namespace {

constexpr std::size_t kAppKeyLength = 9;
constexpr double kLongestTimeoutSeconds = 600;

bool IsAppKey(const std::string& key) {
  if (key.size() != kAppKeyLength) return false;
  for (const char c : key) {
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

}  // namespace

Result<AdsSettings> ParseAdsSettings(const JsonNode& section) {
  AdsSettings settings;
  if (section.IsAbsent()) {
    settings.network = "none";
    return settings;
  }
  if (!section.IsObject()) return Error{"\"ads\" is not an object"};
  if (const JsonNode& network = section["network"]; !network.IsAbsent()) {
    settings.network = network.AsText();
    if (!network.IsString() || (settings.network != "house" && settings.network != "none")) {
      return Error{Format("\"ads.network\" {0} is not \"house\" or \"none\"", network.ToJson())};
    }
  }
  // Needed even when the network is "none"; only an absent section does without.
  settings.manager.appKey = section["app_key"].AsText();
  if (!section["app_key"].IsString() || !IsAppKey(settings.manager.appKey))
    return Error{"\"ads.app_key\" must be nine letters or digits"};
  if (const JsonNode& timeout = section["show_timeout_seconds"]; !timeout.IsAbsent()) {
    const double seconds = timeout.AsDouble();
    // Written as !(seconds > 0) so that NaN fails too.
    if (!timeout.IsNumber() || !(seconds > 0) || seconds > kLongestTimeoutSeconds) {
      return Error{Format("\"ads.show_timeout_seconds\" {0} is not a time above 0 and at most 600",
                          timeout.ToJson())};
    }
    settings.manager.showTimeoutSeconds = static_cast<float>(seconds);
  }
  settings.house = section["house"];
  return settings;
}

}  // namespace quorrel
