#pragma once
// The online services in the game scene: the cloud data manager ("cloud_data_manager") over the
// services the app made, tied to the interface: the leaderboard panel's rows and its home
// button, the update panel, the home screen's promotion card ("home_promotion", with the picture
// "home_promotion_picture") and the promotion buttons ("promotion_button") among the level
// list's items.

#include <cstdint>

#include "online/cloud_data_manager.h"
#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct GameUi;
class Scene;

struct CloudSettings {
  std::int32_t bundleCode = 1;  // this build's bundle code, compared with the remote one
};

// The "cloud" member of game.json's "online" section: {"bundle_code": 1}; absent members keep
// their defaults, a bundle code that is not a whole number is refused.
Result<CloudSettings> ReadCloudSettings(const JsonNode& onlineSection);

// One promotion button: a card the size of a level button with the picture on the first
// child's first child, a ListInsert so that the level list gives it a cell.
ObjectTemplate PromotionButtonTemplate();

// Adds the manager to the scene after the interface; `ui` is what BuildGameUi made.
CloudDataManager& BuildOnlineServices(Scene& scene, const GameUi& ui, CloudServices services,
                                      const CloudSettings& settings);

}  // namespace quorrel
