// A daily reward claimed on the game's interface: a Coins reward gives its coins once, at the
// claim, and they fly from the reward popup's coin to the counter as the popup is collected, the
// coin text climbing to the real balance as they land; other rewards leave the coins alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/engagement/daily_rewards.h"
#include "ads/engagement/engagement_ui.h"
#include "framework/currency_manager.h"
#include "tests/ui/ui_fixture.h"
#include "ui/coin_animation_controller.h"

namespace quorrel {
namespace {

using DailyRewardSystem::Reward;
using DailyRewardSystem::RewardType;

class DailyRewardFlightTest : public testing::UiTest {
 protected:
  // The interface with a single reward, due from the first check.
  void Build(Reward reward) {
    scene.engine().prefs().SetString("Reward_Claim_Datetime", "2020-01-01 08:00:00");
    EngagementSettings settings;
    settings.dailyRewards.rewardsDB.rewards = {reward};
    built = BuildEngagementUi(scene.scene(), ui, settings, nullptr);
    Seconds(0.5f);
  }
  CurrencyManager& currencies() { return *services.currencyManager; }
  std::string CoinText() { return TextAt("Canvas/top_bar/coins_pill/amount"); }
  // Every text written into the coin counter from now on.
  void RecordCoinTexts() {
    CurrencyInfo* info = currencies().GetCurrencyInfo("coins");
    TextWriter shown = info->settings.currencyText;
    info->settings.currencyText = [this, shown](const std::string& text) {
      coinTexts.push_back(text);
      shown(text);
    };
  }
  bool Flying() { return scene.scene().Find("Canvas/coin_flight/flying_coin") != nullptr; }

  EngagementUi built;
  std::vector<std::string> coinTexts;
};

TEST_F(DailyRewardFlightTest, ClaimedCoinsAreGivenOnceAndFlyToTheCounterAsThePopupIsCollected) {
  Build({RewardType::Coins, 100});
  const int before = currencies().GetAmount("coins");
  ASSERT_EQ(CoinText(), std::to_string(before));
  RecordCoinTexts();

  ASSERT_TRUE(Click("daily_reward_button"));
  Seconds(0.5f);
  EXPECT_EQ(currencies().GetAmount("coins"), before + 100) << "given at the claim";
  EXPECT_TRUE(coinTexts.empty()) << "the counter waits for the coins to land";
  EXPECT_EQ(CoinText(), std::to_string(before));
  EXPECT_FALSE(Flying()) << "nothing flies while the popup is read";

  ASSERT_TRUE(Click("ok_button"));
  Seconds(0.2f);
  EXPECT_TRUE(Flying());
  EXPECT_EQ(CoinText(), std::to_string(before));
  Seconds(3);
  // 25 coins to a flying coin: four landings, each adding its share.
  EXPECT_EQ(coinTexts,
            (std::vector<std::string>{std::to_string(before + 25), std::to_string(before + 50),
                                      std::to_string(before + 75), std::to_string(before + 100)}));
  EXPECT_EQ(currencies().GetAmount("coins"), before + 100) << "the flight gives nothing more";
  EXPECT_FALSE(Flying()) << "landed coins go";
}

TEST_F(DailyRewardFlightTest, ARewardOfAnotherKindLeavesTheCoinsAndTheirCounterAlone) {
  Build({RewardType::Gems, 3});
  const int before = currencies().GetAmount("coins");
  RecordCoinTexts();
  ASSERT_TRUE(Click("daily_reward_button"));
  Seconds(0.5f);
  ASSERT_TRUE(Click("ok_button"));
  Seconds(0.2f);
  EXPECT_FALSE(Flying());
  Seconds(3);
  EXPECT_EQ(currencies().GetAmount("coins"), before);
  EXPECT_TRUE(coinTexts.empty());
  EXPECT_EQ(CoinText(), std::to_string(before));
}

}  // namespace
}  // namespace quorrel
