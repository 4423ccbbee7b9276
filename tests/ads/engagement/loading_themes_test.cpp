// The loading bar's length and its jumps, the scene it loads; the themes list items take in
// turn; the engagement settings of game.json.
#include <gtest/gtest.h>

#include <set>

#include "ads/engagement/engagement_settings.h"
#include "ads/engagement/loading.h"
#include "engine/ui/image.h"
#include "game/game_manager.h"
#include "platform/json.h"
#include "tests/common/ui_scene.h"
#include "ui/bg_changes.h"
#include "widgets/progress_bar.h"

namespace quorrel {
namespace {

// Checks three separate things: the loading bar, the themes of list items, and the reading of
// engagement settings. The loading tests build this struct with a seed, which fixes the random
// wait, then step its engine and read the bar and the active scene. The wait is known only after a
// first step. The theme test gives rows one shared manager, whose counter hands out the next theme
// as each row starts. The settings test feeds JSON to the reader and compares the error or the
// values that come back.
struct LoadingScene {
  explicit LoadingScene(std::uint64_t seed) : engine(Options(seed)) {
    Scene& scene = engine.LoadEmptyScene("loading");
    GameObject& barObject = scene.CreateObject("loading_bar");
    bar = &ProgressBar::Create(barObject, {}, {});
    loading = &scene.CreateObject("Loading").AddComponent<Loading>();
    loading->_loading = bar;
  }
  static EngineOptions Options(std::uint64_t seed) {
    EngineOptions options;
    options.randomSeed = seed;
    return options;
  }
  Engine engine;
  ProgressBar* bar = nullptr;
  Loading* loading = nullptr;
};

TEST(Loading, TheWaitIsAlwaysAWholeNumberOfSecondsFromThreeToEight) {
  std::set<float> seen;
  // The seeds are fixed, so each run sees the same 300 draws. That is plenty for each of the six
  // lengths to turn up, and both 3 and 8 belong to the range.
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    LoadingScene s(seed);
    s.engine.Step(1, 0.02f);
    const float t = s.loading->LoadTime();
    // Casting to int drops any fraction, so a wait of 4.5 would compare as 4 and fail.
    EXPECT_EQ(t, static_cast<float>(static_cast<int>(t))) << "seed " << seed;
    EXPECT_GE(t, 3) << "seed " << seed;
    EXPECT_LE(t, 8) << "seed " << seed;
    seen.insert(t);
  }
  EXPECT_EQ(seen, (std::set<float>{3, 4, 5, 6, 7, 8}));  // every length turns up
}

TEST(Loading, AFourSecondWaitInTenthsJumpsFirstToPointZeroSevenFive) {
  // The first seed that draws four seconds.
  std::uint64_t seed = 1;
  // The probe and its engine are destroyed on each pass, and the loop leaves seed at the value
  // that drew four. The assertion ends the search if no seed below 1000 does.
  for (;; ++seed) {
    LoadingScene probe(seed);
    probe.engine.Step(1, 0.1f);
    if (probe.loading->LoadTime() == 4) break;
    ASSERT_LT(seed, 1000u);
  }
  // A fresh scene on the same seed draws the same four seconds, this time with its clock at zero.
  LoadingScene s(seed);
  s.engine.RegisterScene("game", [](Scene& scene) { scene.CreateObject("home"); });
  // Set before the first step; the name has to match the scene registered above.
  s.loading->nextSceneName = "game";
  std::vector<float> shown;
  float last = 0;
  for (int frame = 0; frame < 39; ++frame) {
    s.engine.Step(1, 0.1f);
    // The bar stands still between jumps, so only changed values are kept, one entry for each
    // jump.
    if (s.bar->progress() != last) shown.push_back(last = s.bar->progress());
  }
  ASSERT_FALSE(shown.empty());
  // A tenth of a four-second wait is 0.025. The frames reach 0.025, 0.05 and 0.075, and the third
  // is the first to pass 0.062.
  EXPECT_NEAR(shown[0], 0.075f, 1e-6);
  // Each jump passes the next multiple of 0.062 and never goes back.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GT(shown[i], shown[i - 1]);
    // Entry i is held against multiple i + 1: the second jump must reach 0.124, which frames of
    // 0.025 pass at 0.125. The small margin absorbs float rounding.
    EXPECT_GE(shown[i], 0.062f * static_cast<float>(i + 1) - 1e-5f) << i;
  }
  // After 3.9 of 4 seconds progress is 0.975, beyond the fifteenth multiple, 0.93, so fourteen
  // jumps leave one to spare.
  EXPECT_GE(shown.size(), 14u);
  EXPECT_EQ(s.engine.activeScene()->Find("home"), nullptr);  // 3.9 s: still loading
  // Two frames bring the time to 4.1 s, past the end of the wait.
  s.engine.Step(2, 0.1f);
  ASSERT_NE(s.engine.activeScene()->Find("home"), nullptr);  // the game scene by name
}

TEST(Loading, WithNoSceneToLoadTheFullBarStays) {
  LoadingScene s(3);
  // Twelve seconds outlast the longest wait of eight, whatever the seed draws.
  for (int i = 0; i < 600; ++i) s.engine.Step(1, 0.02f);  // twelve seconds
  // Comparing addresses shows that the same bar object is still there, not one from a scene loaded
  // afresh.
  EXPECT_EQ(s.engine.activeScene()->Find("loading_bar"), &s.bar->gameObject());
  EXPECT_FLOAT_EQ(s.bar->progress(), 1);
}

TEST(BGChanges, ItemsTakeTheFiveThemesInTurnFromTheFirst) {
  UIScene ui;
  // Holds the counter the rows share; with seven rows and five themes it must end at 7 - 5 = 2.
  GameManager& manager = ui.scene().CreateObject("game").AddComponent<GameManager>();
  std::vector<Color> cards, tracks, fills;
  for (int k = 0; k < 5; ++k) {
    // Cards vary in red, tracks in green and fills in blue, so from theme 1 on a colour taken from
    // the wrong list or index shows up. Theme 0 is black in all three.
    const float v = static_cast<float>(k) / 10;
    cards.push_back({v, 0, 0, 1});
    tracks.push_back({0, v, 0, 1});
    fills.push_back({0, 0, v, 1});
  }
  // Plain pointers to components the scene owns; they stay valid because no row is destroyed
  // during the test.
  struct Item {
    BGChanges* theme;
    Image* card;
    Image* track;
    Image* fill;
    Image* lockedTrack;
    Image* lockedFill;
  };
  std::vector<Item> items;
  for (int i = 0; i < 7; ++i) {
    GameObject& row = ui.Make("row", nullptr, {0, 0}, {10, 10});
    auto image = [&](const char* name) {
      return &ui.Make(name, &row, {0, 0}, {1, 1}).AddComponent<Image>();
    };
    Item item{&row.AddComponent<BGChanges>(), image("card"),       image("track"), image("fill"),
              image("locked_track"),          image("locked_fill")};
    item.theme->btnBG = item.card;
    item.theme->sliderBG = item.track;
    item.theme->sliderImg = item.fill;
    item.theme->lockedSliderBG = item.lockedTrack;
    item.theme->lockedSliderImg = item.lockedFill;
    item.theme->btnBgSprites = cards;
    item.theme->sliderBgSprites = tracks;
    item.theme->sliderImgSprites = fills;
    items.push_back(item);
    // Stepping after each row makes the rows start one by one, so the order of creation is the
    // order in which they take themes.
    ui.Step(1);  // each starts on the frame after it was made
  }
  const int expected[] = {0, 1, 2, 3, 4, 0, 1};
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int k = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].theme->theme(), k);
    EXPECT_EQ(items[i].card->color(), cards[k]);
    EXPECT_EQ(items[i].track->color(), tracks[k]);
    // The locked slider has no colour lists of its own: its track and fill follow the same theme
    // as the open one.
    EXPECT_EQ(items[i].lockedTrack->color(), tracks[k]);
    EXPECT_EQ(items[i].fill->color(), fills[k]);
    EXPECT_EQ(items[i].lockedFill->color(), fills[k]);
  }
  EXPECT_EQ(manager.imgCounter(), 2);
}

TEST(EngagementSettings, GameJsonGivesTheRewardsAndTheStorePageOrAClearError) {
  struct Case {
    const char* json;
    const char* error;  // a part of the error; empty: accepted
  };
  // The second entry is read again after the loop by its position, so new cases belong after it.
  // The rejected ones cover an unknown reward type, an amount of zero or with a fraction, delays
  // of zero or below, and addresses that lack https, the id ending or a host, or contain a space.
  const Case cases[] = {
      {R"({})", ""},
      {R"({"game_manager": {"store_page_address": "https://s.example/app?id="},
           "daily_rewards": {"next_reward_delay_hours": 20, "check_for_reward_delay_seconds": 2,
                             "rewards": [{"type": "Gems", "amount": 3}]}})",
       ""},
      {R"({"daily_rewards": {"rewards": [{"type": "Gold", "amount": 3}]}})", "type \"Gold\""},
      {R"({"daily_rewards": {"rewards": [{"type": "Coins", "amount": 0}]}})", "amount 0"},
      {R"({"daily_rewards": {"rewards": [{"type": "Coins", "amount": 2.5}]}})", "amount 2.5"},
      {R"({"daily_rewards": {"next_reward_delay_hours": 0}})", "next_reward_delay_hours"},
      {R"({"daily_rewards": {"check_for_reward_delay_seconds": -1}})", "check_for_reward"},
      {R"({"game_manager": {"store_page_address": "http://s.example/app?id="}})", "store_page"},
      {R"({"game_manager": {"store_page_address": "https://s.example/app?x="}})", "store_page"},
      {R"({"game_manager": {"store_page_address": "https://s.example/a b?id="}})", "store_page"},
      {R"({"game_manager": {"store_page_address": "https:///app?id="}})", "store_page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const Result<JsonNode> parsed = ParseJson(c.json);
    // Each text has to be valid JSON, so that a rejection comes from the settings reader and not
    // from the parser.
    ASSERT_TRUE(parsed.ok());
    const Result<EngagementSettings> read = ReadEngagementSettings(parsed.value());
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(read.ok()) << read.error();
    } else {
      // Only a part of the message is compared, enough to show that the error names the offending
      // value or key.
      EXPECT_NE(read.error().find(c.error), std::string::npos) << read.error();
    }
  }
  // If parsing failed, the fallback node would carry none of the values expected below, so the
  // checks would still fail.
  const Result<EngagementSettings> read =
      ReadEngagementSettings(ParseJson(cases[1].json).ValueOr({}));
  ASSERT_TRUE(read.ok()) << read.error();
  const EngagementSettings& good = read.value();
  EXPECT_EQ(good.storePageAddress, "https://s.example/app?id=");
  EXPECT_EQ(good.dailyRewards.nextRewardDelay, 20);
  EXPECT_EQ(good.dailyRewards.checkForRewardDelay, 2);
  ASSERT_EQ(good.dailyRewards.rewardsDB.rewardsCount(), 1);
  EXPECT_EQ(good.dailyRewards.rewardsDB.GetReward(0),
            (DailyRewardSystem::Reward{DailyRewardSystem::RewardType::Gems, 3}));
}

}  // namespace
}  // namespace quorrel
