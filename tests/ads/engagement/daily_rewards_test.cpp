// The daily reward on an injected local clock: the first start, the 23-hour wait to the second,
// the claim's order and what it gives, the index wrap, the log line of each waiting check, the
// fixed form of the claim time and what an unreadable one becomes; the GameData counters across
// a reopened preference store.
#include "ads/engagement/daily_rewards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "ads/engagement/game_data.h"
#include "engine/ui/selectable.h"
#include "framework/currency_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

using DailyRewardSystem::DailyRewards;
using DailyRewardSystem::Reward;
using DailyRewardSystem::RewardType;

// Drives a reward object from a clock held in a fixture member, so hours pass by assignment. A
// test seeds the preferences, calls Make, steps one frame to start the object, then moves the
// clock and steps again. Results are read from the object, its glow and button, the preferences
// and the captured log. Seeding has to come before the first step, because the start reads the
// stored time and index. The last test leaves the fixture aside and opens two engines in turn on
// one preference file.
constexpr LocalDateTime kFirstStart{2026, 3, 7, 9, 0, 0};
// A single frame of this many seconds lets one check run; half of it lets none run.
constexpr float kCheck = 5.0f;

class DailyRewardsTest : public ::testing::Test {
 protected:
  DailyRewardsTest() {
    glow = &scene.Make("glow", nullptr, {0, 0}, {10, 10});
    button = &scene.Make("button", nullptr, {0, 0}, {10, 10}).AddComponent<Button>();
    // The balance starts at 10, so a claim of 25 coins must show 35 here while the GameData
    // counter shows 25.
    currencies = &scene.scene()
                      .CreateObject("currencies")
                      .AddComponent<CurrencyManager>(std::vector<CurrencyInfo>{{"coins", 10, {}}});
  }

  // The reward object as the scene makes it, on the clock `now`; it starts with the next frame.
  DailyRewards& Make(std::vector<Reward> rewards = {{RewardType::Coins, 25},
                                                    {RewardType::Gems, 3},
                                                    {RewardType::Metals, 40}}) {
    DailyRewards& r = scene.scene().CreateObject("daily_rewards").AddComponent<DailyRewards>();
    r.rewardsDB.rewards = std::move(rewards);
    r.btnGlow = glow;
    r.rewardBtn = button;
    // The lambda reads the fixture's clock at each call, so a later assignment to now reaches an
    // object that already exists.
    r.localNow = [this] { return now; };
    rewards_ = &r;
    return r;
  }

  // Moves the local clock to `hours` after the first start and lets one check run.
  void At(double hours) {
    // Adding 0.5 before the cast rounds to the nearest second. Without it a product such as 22.99
    // * 3600 could land a hair under 82764 and lose a second.
    now = AddSeconds(kFirstStart, static_cast<long long>(hours * 3600 + 0.5));
    scene.Step(1, kCheck);
  }

  // Due and Waiting each require all three signs to agree. They are not opposites: a lit glow
  // beside a disabled button fails both.
  bool Due() const {
    return rewards_->isRewardReady() && glow->activeSelf() && button->interactable();
  }
  bool Waiting() const {
    return !rewards_->isRewardReady() && !glow->activeSelf() && !button->interactable();
  }
  // Counts since the fixture was built or the sink was last cleared; the text must match in full.
  int DeactivateLines() {
    const auto lines = capture.sink().Texts(LogLevel::Info);
    return static_cast<int>(std::count(lines.begin(), lines.end(), "Deactivate Reward..."));
  }
  // Matches on the prefix alone, so warnings logged by other parts of the engine do not disturb
  // the count.
  int RewardWarnings() {
    const auto lines = capture.sink().Texts(LogLevel::Warning);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.starts_with("[DailyRewards]");
    }));
  }
  Prefs& prefs() { return scene.engine().prefs(); }

  // Members are built in this order, so the data folder and the log capture exist before the scene
  // makes its engine, and they outlive it.
  testing::ScopedDataFolder data;
  ScopedLogCapture capture;
  UIScene scene;
  GameObject* glow = nullptr;
  Button* button = nullptr;
  CurrencyManager* currencies = nullptr;
  LocalDateTime now = kFirstStart;

 private:
  // Points at the object of the latest Make, the one Due and Waiting look at.
  DailyRewards* rewards_ = nullptr;
};

TEST_F(DailyRewardsTest, AFirstStartStoresTheClaimTimeAndWaitsTheFullDelay) {
  Make();
  scene.Step(1, 0.02f);
  EXPECT_EQ(prefs().GetString("Reward_Claim_Datetime"), "2026-03-07 09:00:00");
  EXPECT_EQ(prefs().GetInt("Next_Reward_Index", -1), -1);  // only a claim writes the index
  EXPECT_TRUE(Waiting());

  // 22.99 hours is 82764 seconds, 36 short of the full 82800. The check at exactly 23 hours must
  // already find the reward due, so the limit itself counts as reached.
  At(22.99);
  EXPECT_TRUE(Waiting());
  At(23.0);
  EXPECT_TRUE(Due());
}

TEST_F(DailyRewardsTest, EachWaitingCheckLogsOnceAndADueRewardOnlyWaits) {
  Make();
  scene.Step(1, 0.02f);  // the first check runs at once
  EXPECT_EQ(DeactivateLines(), 1);
  At(1);
  At(2);
  EXPECT_EQ(DeactivateLines(), 3);
  scene.Step(1, kCheck / 2);  // no check between two
  EXPECT_EQ(DeactivateLines(), 3);

  At(30);
  ASSERT_TRUE(Due());
  // Drops the lines of the earlier waiting checks, so the count below covers only checks made
  // while the reward is due.
  capture.sink().Clear();
  At(31);
  At(32);
  EXPECT_EQ(DeactivateLines(), 0);
  EXPECT_TRUE(Due());
}

TEST_F(DailyRewardsTest, AClaimGivesTheRewardAdvancesTheIndexAndStartsTheWaitAgain) {
  // 08:00 the day before is 25 hours back from the first start, so the very first check finds the
  // reward due.
  prefs().SetString("Reward_Claim_Datetime", "2026-03-06 08:00:00");
  DailyRewards& rewards = Make();
  scene.Step(1, 0.02f);
  ASSERT_TRUE(Due());

  // The clock moves without a frame, which shows that the claim stamps the time it is made and not
  // the time of the last check.
  now = {2026, 3, 7, 10, 30, 0};
  rewards.OnClaimButtonClick();
  EXPECT_EQ(GameData::Coins(), 25);
  EXPECT_EQ(currencies->GetAmount("coins"), 35);
  EXPECT_EQ(prefs().GetInt("Next_Reward_Index"), 1);
  EXPECT_EQ(rewards.nextRewardIndex(), 1);
  EXPECT_EQ(prefs().GetString("Reward_Claim_Datetime"), "2026-03-07 10:30:00");
  EXPECT_TRUE(Waiting());
  // No frame has run since the claim and the first check found the reward due, so this one line
  // comes from the claim itself.
  EXPECT_EQ(DeactivateLines(), 1);

  now = AddSeconds(now, static_cast<long long>(22.99 * 3600));
  scene.Step(1, kCheck);
  EXPECT_TRUE(Waiting());
  // 10:30 plus 23 hours is 09:30 the next day.
  now = {2026, 3, 8, 9, 30, 0};
  scene.Step(1, kCheck);
  EXPECT_TRUE(Due());
}

TEST_F(DailyRewardsTest, EachIndexGivesItsOwnRewardAndTheLastWrapsToTheFirst) {
  struct Case {
    int index;
    int storedAfter;
    std::int32_t metals, coins, gems;  // GameData after the claim
    std::int32_t currencyCoins;
  };
  // With three rewards the stored index goes 0 to 1, 1 to 2 and 2 back to 0. Only the Coins entry
  // moves the currency balance, from 10 to 35; Gems and Metals leave it at 10.
  const Case cases[] = {{0, 1, 0, 25, 0, 35}, {1, 2, 0, 0, 3, 10}, {2, 0, 40, 0, 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The GameData counters are kept in the preferences too, so this also sets them back to zero
    // for the next case.
    prefs().DeleteAll();
    // The balance is changed by a difference, so the amount left by the last case is undone: after
    // the first case this adds 10 - 35 = -25.
    currencies->ChangeCurrency("coins", 10 - currencies->GetAmount("coins"), false);
    prefs().SetInt("Next_Reward_Index", c.index);
    DailyRewards& rewards = Make();
    scene.Step(1, 0.02f);
    ASSERT_EQ(rewards.nextRewardIndex(), c.index);
    rewards.OnClaimButtonClick();
    EXPECT_EQ(prefs().GetInt("Next_Reward_Index", -1), c.storedAfter);
    EXPECT_EQ(rewards.nextRewardIndex(), c.storedAfter);
    EXPECT_EQ(GameData::Metals(), c.metals);
    EXPECT_EQ(GameData::Coins(), c.coins);
    EXPECT_EQ(GameData::Gems(), c.gems);
    EXPECT_EQ(currencies->GetAmount("coins"), c.currencyCoins);
    // The glow, button and preferences are shared between cases; an object left alive would go on
    // checking and writing them during the next one.
    scene.scene().Destroy(rewards.gameObject());
  }
}

TEST_F(DailyRewardsTest, AStoredIndexBeyondAShorterListStartsAgainFromTheFirstWithAWarning) {
  // Index 5 does not fit the list of two below. The start has to correct the stored value as well
  // as its own copy.
  prefs().SetInt("Next_Reward_Index", 5);
  DailyRewards& rewards = Make({{RewardType::Coins, 25}, {RewardType::Coins, 50}});
  scene.Step(1, 0.02f);
  EXPECT_EQ(rewards.nextRewardIndex(), 0);
  EXPECT_EQ(prefs().GetInt("Next_Reward_Index", -1), 0);
  EXPECT_EQ(RewardWarnings(), 1);
  rewards.OnClaimButtonClick();
  EXPECT_EQ(GameData::Coins(), 25);  // the first entry, not a read past the end
}

TEST_F(DailyRewardsTest, AnUnreadableClaimTimeCountsFromNowWithOneWarning) {
  prefs().SetString("Reward_Claim_Datetime", "Sat 7th of March, morning");
  Make();
  // Set before the first step, since the object starts, and replaces the text, only with that
  // frame.
  now = {2026, 3, 9, 12, 0, 0};  // days after anything the text could have meant
  scene.Step(1, 0.02f);
  EXPECT_TRUE(Waiting());
  EXPECT_EQ(prefs().GetString("Reward_Claim_Datetime"), "2026-03-09 12:00:00");
  // The stored text is readable after the first frame, so three further checks find nothing to
  // warn about.
  scene.Step(3, kCheck);
  EXPECT_EQ(RewardWarnings(), 1);

  now = {2026, 3, 10, 11, 0, 0};  // 23 hours on: due again
  scene.Step(1, kCheck);
  EXPECT_TRUE(Due());
}

TEST_F(DailyRewardsTest, AClaimTimeInTheRegionalFormOfOlderSavesIsStillRead) {
  std::tm written{};
  written.tm_year = 2026 - 1900;
  // tm_mon counts from zero, so 2 is March; tm_year above counts from 1900.
  written.tm_mon = 2;
  written.tm_mday = 6;
  written.tm_hour = 9;
  std::ostringstream regional;
  regional.imbue(UserLocale());
  // %x and %X write the date and time as the imbued locale does, so the text differs between
  // machines. Written for 09:00 on the 6th, it must come due at 08:00 on the 7th.
  regional << std::put_time(&written, "%x %X");
  prefs().SetString("Reward_Claim_Datetime", regional.str());
  Make();
  now = {2026, 3, 7, 7, 59, 0};  // 22 h 59 min later
  scene.Step(1, 0.02f);
  EXPECT_TRUE(Waiting()) << regional.str();
  now = {2026, 3, 7, 8, 0, 0};
  scene.Step(1, kCheck);
  EXPECT_TRUE(Due()) << regional.str();
  EXPECT_EQ(RewardWarnings(), 0);
}

TEST(GameData, ASetCounterIsWrittenAtOnceAndReadBackByTheNextRun) {
  testing::TempFolder folder;
  const std::string path = folder.File("prefs.json");
  {
    EngineOptions options;
    options.prefs = MakeFilePrefs(path);
    Engine engine(std::move(options));
    GameData::SetCoins(7);
    GameData::SetGems(2);
    EXPECT_EQ(engine.prefs().GetInt("Coins"), 7);
    EXPECT_EQ(GameData::Coins(), 7);
    // The second addition would reach 2147483700, which is 53 more than a 32-bit signed integer
    // holds, so the counter stops at 2147483647.
    GameData::Add(RewardType::Metals, 2147483600);
    GameData::Add(RewardType::Metals, 100);  // held at the limit, never negative
    EXPECT_EQ(GameData::Metals(), 2147483647);
  }
  // The first engine is gone with its block, so these values can only have come from the file.
  EngineOptions options;
  options.prefs = MakeFilePrefs(path);
  Engine engine(std::move(options));
  EXPECT_EQ(GameData::Coins(), 7);
  EXPECT_EQ(GameData::Gems(), 2);
  EXPECT_EQ(GameData::Metals(), 2147483647);
}

}  // namespace
}  // namespace quorrel
