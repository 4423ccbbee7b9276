#pragma once
// The ad settings of content/game.json, member "ads":
//   network               "house" (the game's own ads) or "none" (ads off); default "house"
// A game.json without the section has its ads off.
//   app_key               the ad-mediation app key: nine letters or digits
//   show_timeout_seconds  how long a full-screen show may go unanswered (real time; default 10)
//   house                 the house network's own settings (ads/house/house_ad_settings.h)

#include <string>

#include "ads/mediation_ad_manager.h"
#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct AdsSettings {
  std::string network = "house";
  MediationAdSettings manager;
  JsonNode house;  // read by the house network
};

// An absent section gives network "none"; a present one needs an app key.
Result<AdsSettings> ParseAdsSettings(const JsonNode& section);

}  // namespace quorrel
