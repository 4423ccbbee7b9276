#pragma once
// The game's ads: the network content/game.json chooses ("ads.network"), made once for the run,
// and the scene's ad objects: the loader overlay "ad_loader", the ad manager "ad_manager", and
// the managers written for other networks ("ads_initializer", "ads_manager").

#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

class Engine;
class Scene;

// Reads the "ads" section (and the house catalogue from `contentFolder`) and makes the network.
// Creatives the catalogue leaves out are logged as warnings.
Result<std::unique_ptr<AdService>> MakeAdNetwork(const JsonNode& adsSection, Engine& engine,
                                                 const std::string& contentFolder);

// Adds the ad objects to the scene; the ad manager drives the scene context's ad service
// (GameContext::adService). Call it after the popups are built: it hooks their
// interstitial pacing to the ad manager, and the loader then draws above them.
void BuildAdObjects(Scene& scene, const JsonNode& adsSection);

}  // namespace quorrel
