#pragma once
// The ids the game's layers share: screens, popups and game events. Written once here, so the
// model, the screens and the popups cannot drift apart on a spelling.

#include <string>

namespace quorrel {

using ScreenId = std::string;
using PopupId = std::string;

namespace screen_id {
inline const ScreenId kMain = "main";
inline const ScreenId kBundles = "bundles";
inline const ScreenId kPackLevels = "pack_levels";
inline const ScreenId kGame = "game";
}  // namespace screen_id

namespace popup_id {
inline const PopupId kLevelComplete = "level_complete";
inline const PopupId kPurchasePack = "purchase_pack";
inline const PopupId kNotEnoughCoins = "not_enough_coins";
inline const PopupId kNotEnoughStars = "not_enough_stars";
inline const PopupId kSettings = "settings";
inline const PopupId kDailyReward = "daily_reward";
}  // namespace popup_id

namespace event_id {
inline const std::string kBundleSelected = "BundleSelected";              // a BundleInfo
inline const std::string kPackSelected = "PackSelected";                  // a PackInfo
inline const std::string kActiveLevelCompleted = "ActiveLevelCompleted";  // no data
inline const std::string kLevelStarted = "LevelStarted";                  // no data
}  // namespace event_id

// What the buttons of "level_complete" ask for when it closes.
namespace level_complete_action {
inline const std::string kNextLevel = "next_level";
inline const std::string kBackToLevelList = "back_to_level_list";
inline const std::string kBackToBundleList = "back_to_bundle_list";
}  // namespace level_complete_action

}  // namespace quorrel
