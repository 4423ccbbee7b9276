/*
 * Turns the ads section into settings, checking the network, the app key and the timeout in that
 * order and stopping at the first fault. Fields read before a fault stay filled in, so ok() has to
 * be tested before the settings are used.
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
    // The cast is needed because isalnum is undefined for the negative values a plain char can
    // hold.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

}  // namespace

AdsSettingsResult ParseAdsSettings(const JsonNode& section) {
  AdsSettingsResult result;
  AdsSettings& settings = result.settings;
  if (section.IsAbsent()) {
    // Overrides the struct's "house" default and returns before the key check, so no key is needed
    // here.
    settings.network = "none";
    return result;
  }
  if (!section.IsObject()) {
    result.error = "\"ads\" is not an object";
    return result;
  }
  if (const JsonNode& network = section["network"]; !network.IsAbsent()) {
    settings.network = network.AsText();
    if (!network.IsString() || (settings.network != "house" && settings.network != "none")) {
      result.error = Format("\"ads.network\" {0} is not \"house\" or \"none\"", network.ToJson());
      return result;
    }
  }
  settings.manager.appKey = section["app_key"].AsText();
  // A present section needs its key even when the network is "none".
  if (!section["app_key"].IsString() || !IsAppKey(settings.manager.appKey)) {
    result.error = "\"ads.app_key\" must be nine letters or digits";
    return result;
  }
  if (const JsonNode& timeout = section["show_timeout_seconds"]; !timeout.IsAbsent()) {
    const double seconds = timeout.AsDouble();
    // Written as a negated comparison so that NaN is refused too; exactly 600 passes.
    if (!timeout.IsNumber() || !(seconds > 0) || seconds > kLongestTimeoutSeconds) {
      result.error =
          Format("\"ads.show_timeout_seconds\" {0} is not a time above 0 and at most 600",
                 timeout.ToJson());
      return result;
    }
    settings.manager.showTimeoutSeconds = static_cast<float>(seconds);
  }
  settings.house = section["house"];
  return result;
}

}  // namespace quorrel
