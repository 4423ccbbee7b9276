// The time left until the next daily reward, on the reward button: its text, and the chip
// following the clock, the due reward and a claim.
#include "ads/engagement/reward_countdown.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/engagement/daily_rewards.h"
#include "ads/engagement/engagement_ui.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"

namespace quorrel {
namespace {

using DailyRewardSystem::RewardType;

TEST(RewardCountdownText, WholeHoursAndMinutesRoundedUp) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "<1m"},
      {59.9, "<1m"},
      {60, "1m"},
      {61, "2m"},
      {59 * 60, "59m"},
      {3599, "1h 0m"},
      {3600, "1h 0m"},
      {3601, "1h 1m"},
      {22.5 * 3600, "22h 30m"},
      {23 * 3600, "23h 0m"},
  };
  for (const auto& c : cases) EXPECT_EQ(RewardCountdownText(c.seconds), c.text) << c.seconds;
}

class RewardCountdownTest : public testing::UiTest {
 protected:
  const LocalDateTime kClaim{2026, 12, 31, 20, 0, 0};

  void Build(double hoursSinceClaim) {
    scene.engine().prefs().SetString("Reward_Claim_Datetime", FormatLocalDateTime(kClaim));
    EngagementSettings settings;
    settings.dailyRewards.rewardsDB.rewards = {{RewardType::Coins, 10}};
    built = BuildEngagementUi(scene.scene(), ui, settings, nullptr);
    built.dailyRewards->localNow = [this] { return now; };
    At(hoursSinceClaim);
    Seconds(0.2f);
  }
  void At(double hoursSinceClaim) {
    now = AddSeconds(kClaim, static_cast<long long>(hoursSinceClaim * 3600 + 0.5));
  }
  bool ChipShown() { return built.rewardCountdown->activeInHierarchy(); }
  std::string Chip() {
    return TextAt(
        "Canvas/screens/main_screen/home_buttons/daily_reward/"
        "daily_reward_countdown/time_left");
  }

  EngagementUi built;
  LocalDateTime now;
};

TEST_F(RewardCountdownTest, TheChipCountsDownWhileTheRewardWaitsAndGoesWhenItIsDue) {
  Build(0.5);
  ASSERT_TRUE(ChipShown());
  EXPECT_EQ(Chip(), "22h 30m");

  At(0.5 + 10.0 / 60);  // ten minutes later
  Seconds(61);
  EXPECT_EQ(Chip(), "22h 20m");

  At(22.99);  // 36 s left
  Seconds(61);
  EXPECT_EQ(Chip(), "<1m");
  EXPECT_TRUE(ChipShown());

  At(23);
  Seconds(6);  // the reward's own check finds it due
  EXPECT_TRUE(built.dailyRewards->isRewardReady());
  EXPECT_FALSE(ChipShown()) << "a due reward glows instead";

  // A claim starts the wait again, and the chip with it.
  ASSERT_TRUE(Click("daily_reward_button"));
  ASSERT_TRUE(Click("ok_button"));
  Seconds(1.5f);
  EXPECT_TRUE(ChipShown());
  EXPECT_EQ(Chip(), "23h 0m");
}

}  // namespace
}  // namespace quorrel
