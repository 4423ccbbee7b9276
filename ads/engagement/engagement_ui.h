#pragma once
// The daily reward, the rating panel and the share in the game's interface: on the home
// screen's row of round buttons the share button and the daily reward button with its glow and
// the time left until it is due;
// the "daily_reward" popup that says what a claim gave (a claim's coins fly from it to the coin
// counter as it closes); the rating panel with its five stars (it takes the place of the
// interface's plain one); the toast at the bottom of the screen.
//
// Names scripts rely on: share_button, daily_reward_button, daily_reward_glow,
// daily_reward_countdown, rating_star_1 .. rating_star_5, rating_submit_button,
// rating_later_button, share_toast; the popup's confirm button is ok_button.

#include "ads/engagement/engagement_settings.h"
#include "ui/game_ui.h"

namespace quorrel {

class Button;
class RateUsManager;
class Share;
class ShareButton;
class Toast;

namespace DailyRewardSystem {
class DailyRewards;
}

struct EngagementUi {
  DailyRewardSystem::DailyRewards* dailyRewards = nullptr;
  Button* rewardButton = nullptr;
  GameObject* rewardGlow = nullptr;
  GameObject* rewardCountdown = nullptr;  // the time left, at the foot of the reward button
  ShareButton* shareButton = nullptr;
  RateUsManager* rateUs = nullptr;
  Toast* toast = nullptr;
};

// Builds onto the interface `ui` (BuildGameUi) of `scene`. `share` may be null (no sharing).
EngagementUi BuildEngagementUi(Scene& scene, GameUi& ui, const EngagementSettings& settings,
                               Share* share);

}  // namespace quorrel
