// The level-complete popup over the whole interface: its timeline in virtual time, what it shows
// for first and repeated completions, the coin flight and the climbing coin counter, the
// double-reward panel with its rewarded-ad button, and the reward-granted popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_walk.h"
#include "framework/currency_manager.h"
#include "framework/sound_manager.h"
#include "game/ad_requests.h"
#include "game/game_context.h"
#include "tests/ui/ui_fixture.h"
#include "ui/coin_animation_controller.h"
#include "ui/level_complete_popup.h"
#include "ui/reward_ad_button.h"
#include "ui/reward_ad_granted_popup.h"
#include "widgets/progress_bar.h"

namespace quorrel {
namespace {

constexpr float kFrame = 1.0f / 60;

// An ad manager that records what it is asked and pays the receiver when told to.
class FakeAds : public AdRequests {
 public:
  void ShowInterstitialAd() override {}
  void ShowRewardAd(GameObject* rewardObject) override { asked.push_back(rewardObject); }
  // The rewarded ad closed: the payee is told what the ad service reported.
  void Close(double reportedAmount) {
    ASSERT_FALSE(asked.empty());
    RewardAdReceiver* receiver = asked.back()->GetComponent<RewardAdReceiver>();
    ASSERT_NE(receiver, nullptr);
    receiver->OnRewardAdGranted("coins", reportedAmount);
  }
  std::vector<GameObject*> asked;
};

class CompletionTest : public testing::UiTest {
 protected:
  CompletionTest() {
    for (const char* id : {"level-completed", "coins_rewarded", "coin"}) {
      services.soundManager->soundInfos.push_back({id, Clip(id)});
    }
  }
  static std::string Clip(const std::string& id) { return "sounds/" + id + ".wav"; }
  // Coins every `levels` first completions, from the next level started.
  void RewardEvery(std::int32_t levels) {
    game().SetRewardRules(levels, game().settings().numCoinsRewarded);
  }

  LevelCompletePopup& popup() {
    return *static_cast<LevelCompletePopup*>(popups().GetPopupById("level_complete"));
  }
  RewardAdGrantedPopup& granted() {
    return *static_cast<RewardAdGrantedPopup*>(popups().GetPopupById("reward_granted"));
  }
  RewardAdButton& adButton() {
    return *scene.scene().Find("Canvas/popups/double_reward_ad")->GetComponent<RewardAdButton>();
  }
  double Now() { return scene.engine().clock().time(); }

  // Starts the level and places both its pieces: the level-complete routine starts now.
  void Solve(const std::string& pack, int index) {
    PackInfo& p = Pack(pack);
    ASSERT_TRUE(game().StartLevel(p, *p.LevelDatas()[static_cast<std::size_t>(index)]));
    game().PolygonPlacedOnBoard(0, {0, 0});
    game().PolygonPlacedOnBoard(1, {1, 0});
    ASSERT_TRUE(game().IsLevelCompleteRunning());
  }
  // A whole completion, the popup closed afterwards.
  void SolveAndClose(const std::string& pack, int index) {
    Solve(pack, index);
    Seconds(12);
    popup().Hide(true);
    Seconds(1);
  }
  std::string CoinText() { return TextAt("Canvas/top_bar/coins_pill/amount"); }
  // Every text written into the coin counter from now on (several coins may land in a frame).
  std::vector<std::string>& RecordCoinTexts() {
    CurrencyInfo* info = services.currencyManager->GetCurrencyInfo("coins");
    TextWriter shown = info->settings.currencyText;
    info->settings.currencyText = [this, shown](const std::string& text) {
      coinTexts.push_back(text);
      shown(text);
    };
    return coinTexts;
  }
  std::vector<std::string> coinTexts;
  bool Shown(GameObject* object) { return object != nullptr && object->activeInHierarchy(); }
  bool Accepting() {
    return popup().inputGroup->interactable && popup().inputGroup->blocksRaycasts;
  }
  int Played(const std::string& id) {
    const auto& voices = audio.voices();
    return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                          [&](const auto& v) { return v.clip == Clip(id); }));
  }
  // Presses and releases the pointer on the control's centre, whether it can be used or not.
  void PressAt(GameObject& control) {
    RectTransform& r = control.rectTransform();
    const Vector2 centre = r.TransformPoint(r.rect().center());
    scene.events().PointerDown(-1, centre);
    scene.events().PointerUp(-1, centre);
    scene.Step(1);
  }
};

// Times are from the placement of the last piece, as the timeline of the completion counts them.
TEST_F(CompletionTest, AFirstCompletionReachingTheRewardKeepsItsTimeline) {
  RewardEvery(1);
  Solve("a1", 0);
  const double start = Now();
  double opened = -1, panel = -1, decline = -1, accepting = -1;
  const std::vector<std::string>& counts = RecordCoinTexts();
  float starScaleAtStart = 0, starAlphaAtStart = 1, barBeforeFill = -1;
  for (int frame = 0; frame < 12 * 60; ++frame) {
    scene.Step(1, kFrame);
    const double t = Now() - start;
    if (opened < 0 && popup().state() != Popup::State::Hidden) opened = t;
    if (panel < 0 && Shown(popup().doubleRewardPopup)) panel = t;
    if (decline < 0 && Shown(popup().noThanksBtn)) decline = t;
    if (opened >= 0 && accepting < 0 && Accepting()) accepting = t;
    if (opened >= 0 && accepting < 0) {
      EXPECT_FALSE(Accepting()) << "the popup takes no input before the last coin lands";
    }
    // The star waits 0.55 s after the opening (0.3 s zoom + 0.25 s), with its start applied.
    if (opened >= 0 && t < 3.2 + 0.5) {
      starScaleAtStart = popup().starImage->rectTransform().localScale.x;
      starAlphaAtStart = popup().starImage->color().a;
    }
    if (opened >= 0 && t > 3.2 + 0.55 + 0.9 && t < 3.2 + 0.55 + 1.0) {
      barBeforeFill = popup().rewardProgressBar->progress();
    }
  }
  EXPECT_NEAR(opened, 3.2, 1.5 * kFrame);
  EXPECT_NEAR(panel, 7.2, 1.5 * kFrame);
  EXPECT_NEAR(decline, 10.2, 1.5 * kFrame);
  // The coins fly after the coin award (from 5.5 s) and its 1 s fade; the last lands later.
  EXPECT_GT(accepting, 6.5);
  EXPECT_LT(accepting, 9.0);
  EXPECT_EQ(counts, (std::vector<std::string>{"25", "50", "75", "100"}));
  EXPECT_EQ(CoinText(), "100");
  EXPECT_FLOAT_EQ(starScaleAtStart, 2);
  EXPECT_FLOAT_EQ(starAlphaAtStart, 0);
  EXPECT_FLOAT_EQ(popup().starImage->rectTransform().localScale.x, 1);
  EXPECT_FLOAT_EQ(popup().starImage->rectTransform().localScale.y, 1);
  EXPECT_FLOAT_EQ(popup().starImage->color().a, 1);
  EXPECT_FLOAT_EQ(barBeforeFill, 0);
  EXPECT_FLOAT_EQ(popup().rewardProgressBar->progress(), 1);
  EXPECT_EQ(TextAt("Canvas/popups/level_complete_popup/card/reward_progress"), "1 / 1");
  EXPECT_FALSE(Shown(popup().coinRewardObject)) << "the reward coin flew off";
  EXPECT_FALSE(Shown(popup().textline));
  EXPECT_EQ(Played("level-completed"), 1);
  EXPECT_EQ(Played("coins_rewarded"), 1);
  EXPECT_EQ(Played("coin"), 4);
  EXPECT_TRUE(popup().coinAnimationController->animatingCoins().empty());
  EXPECT_EQ(scene.scene().Find("Canvas/coin_flight/flying_coin"), nullptr) << "landed coins go";
}

TEST_F(CompletionTest, ThePopupIgnoresInputUntilTheLastCoinLands) {
  RewardEvery(1);
  Solve("a1", 0);
  Seconds(5.0f);
  ASSERT_EQ(popup().state(), Popup::State::Shown);
  PressAt(*popup().nextLevelButton);
  PressAt(*popup().gameObject().Find("card/level_list_button"));
  Seconds(1.0f);
  EXPECT_EQ(popup().state(), Popup::State::Shown);
  EXPECT_EQ(game().ActiveLevelData()->LevelIndex(), 0);
  EXPECT_EQ(screens().CurrentScreenId(), "game");

  // After the coins (and with the panel declined) the buttons work again.
  Seconds(5.5f);
  ASSERT_TRUE(Click("no_thanks_button"));
  EXPECT_FALSE(Shown(popup().doubleRewardPopup));
  ASSERT_TRUE(Click("next_level_button"));
  Seconds(0.6f);
  EXPECT_NE(popup().state(), Popup::State::Shown);
  EXPECT_EQ(game().ActiveLevelData()->LevelIndex(), 1);
}

// What the popup shows, by the kind of completion: the title, the progress toward the next
// reward, the buttons, the awards; a repeated completion shows the star at once and a still bar.
struct CompletionKind {
  const char* name;
  std::vector<std::pair<std::string, int>> before;  // completions played first
  std::pair<std::string, int> level;
  const char* title;
  const char* progress;
  float barAtOpening;
  float barAtEnd;
  bool lastOfPack;
  int starsGained;
  int coinsGained;
};

std::vector<std::pair<std::string, int>> FirstLevels(int count) {
  std::vector<std::pair<std::string, int>> levels;
  for (int i = 0; i < count; ++i) levels.push_back({"a1", i});
  return levels;
}

class CompletionKinds : public CompletionTest,
                        public ::testing::WithParamInterface<CompletionKind> {};

TEST_P(CompletionKinds, ThePopupShowsTheCompletion) {
  const CompletionKind& c = GetParam();
  RewardEvery(10);
  for (const auto& [pack, index] : c.before) SolveAndClose(pack, index);
  const int stars = services.currencyManager->GetAmount("stars");
  const int coins = services.currencyManager->GetAmount("coins");
  Solve(c.level.first, c.level.second);
  Seconds(3.25f);
  LevelCompletePopup& p = popup();
  ASSERT_EQ(p.state(), Popup::State::Showing);
  EXPECT_EQ(p.titleText->text(), c.title);
  EXPECT_EQ(p.rewardProgressText->text(), c.progress);
  EXPECT_NEAR(p.rewardProgressBar->progress(), c.barAtOpening, 1e-5);
  EXPECT_EQ(Shown(p.nextLevelButton), !c.lastOfPack);
  EXPECT_EQ(Shown(p.backToMenuButton), c.lastOfPack);
  EXPECT_EQ(TextAt("Canvas/popups/level_complete_popup/card/reward_coins/reward_amount"), "x100");
  const bool first = c.starsGained > 0;
  // A repeated completion shows its star at once; a first one lets it land later.
  EXPECT_FLOAT_EQ(p.starImage->color().a, first ? 0.0f : 1.0f);
  EXPECT_FLOAT_EQ(p.starImage->rectTransform().localScale.x, first ? 2.0f : 1.0f);
  Seconds(10);
  EXPECT_NEAR(p.rewardProgressBar->progress(), c.barAtEnd, 1e-5);
  EXPECT_FLOAT_EQ(p.starImage->color().a, 1);
  EXPECT_EQ(services.currencyManager->GetAmount("stars") - stars, c.starsGained);
  EXPECT_EQ(services.currencyManager->GetAmount("coins") - coins, c.coinsGained);
  EXPECT_EQ(CoinText(), std::to_string(coins + c.coinsGained));
  EXPECT_EQ(Shown(p.doubleRewardPopup), c.coinsGained > 0);
  EXPECT_TRUE(Accepting());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CompletionKinds,
    ::testing::Values(
        CompletionKind{"first", {}, {"a1", 0}, "Level complete!", "1 / 10", 0, 0.1f, false, 1, 0},
        CompletionKind{
            "replay", {{"a1", 0}}, {"a1", 0}, "Solved again!", "1 / 10", 0.1f, 0.1f, false, 0, 0},
        CompletionKind{"tenth",
                       FirstLevels(9),
                       {"a1", 9},
                       "Level complete!",
                       "10 / 10",
                       0.9f,
                       1,
                       false,
                       1,
                       100},
        CompletionKind{"after_the_reward",
                       FirstLevels(10),
                       {"a1", 10},
                       "Level complete!",
                       "1 / 10",
                       0,
                       0.1f,
                       false,
                       1,
                       0},
        CompletionKind{"last_of_its_pack",
                       {{"b2", 0}},
                       {"b2", 1},
                       "Level complete!",
                       "2 / 10",
                       0.1f,
                       0.2f,
                       true,
                       1,
                       0}),
    [](const ::testing::TestParamInfo<CompletionKind>& kind) { return kind.param.name; });

// The coin counter climbs by the share of one flying coin at each landing, the last landing
// showing the real amount; nothing to fly tells the caller at once.
TEST_F(CompletionTest, TheCoinCounterClimbsAsTheCoinsLand) {
  struct Case {
    int amountPerCoin;
    int reward;
    int flying;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {25, 100, 4, {"25", "50", "75", "100"}},
      {25, 110, 5, {"22", "44", "66", "88", "110"}},
      {0, 3, 3, {"1", "2", "3"}},  // one coin stands for one coin at the least
      {25, 0, 0, {}},
  };
  RecordCoinTexts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    CoinAnimationController& flight = *granted().coinAnimationController;
    flight.amountPerCoin = c.amountPerCoin;
    CurrencyManager& currencies = *services.currencyManager;
    currencies.SetStartingValues();
    currencies.UpdateCurrencyText("coins", -1);
    currencies.Give("coins", c.reward);  // given without writing the text, as the reward is
    ASSERT_EQ(CoinText(), "0");
    const int coinSounds = Played("coin");
    std::vector<std::pair<int, int>> told;
    coinTexts.clear();
    flight.Play(*granted().coinObject, c.reward, [&](int arrived, int flying) {
      told.push_back({arrived, flying});
    });
    Seconds(4);
    // With nothing flying the real amount is written at once.
    EXPECT_EQ(coinTexts, c.flying == 0 ? std::vector<std::string>{"0"} : c.shown);
    std::vector<std::pair<int, int>> expected;
    for (int i = 1; i <= c.flying; ++i) expected.push_back({i, c.flying});
    if (c.flying == 0) expected.push_back({0, 0});  // told at once, so a waiting popup goes on
    EXPECT_EQ(told, expected);
    EXPECT_EQ(Played("coin") - coinSounds, c.flying);
    EXPECT_TRUE(flight.animatingCoins().empty());
  }
}

// The grant gives the button's own amount whatever the ad service reports, then announces it;
// the coins fly as the announcement closes.
TEST_F(CompletionTest, ARewardedAdGrantsTheButtonsAmount) {
  FakeAds ads;
  GameContext::Of(scene.scene())->ads = &ads;
  RewardEvery(1);
  Solve("a1", 0);
  Seconds(11);
  ASSERT_EQ(CoinText(), "100");
  ASSERT_TRUE(Click("double_reward_button"));
  EXPECT_EQ(Count(LogLevel::Info, "reward ad method called..."), 1);
  ASSERT_EQ(ads.asked.size(), 1u);
  EXPECT_EQ(ads.asked[0], &adButton().gameObject());
  EXPECT_FALSE(Shown(popup().doubleRewardPopup)) << "the panel goes as the ad is asked for";

  for (double reported : {0.0, 7.0, 1e9, -50.0}) {
    SCOPED_TRACE(reported);
    const int before = services.currencyManager->GetAmount("coins");
    ads.Close(reported);
    Seconds(0.5f);
    EXPECT_EQ(services.currencyManager->GetAmount("coins"), before + 100);
    ASSERT_EQ(granted().state(), Popup::State::Shown);
    EXPECT_EQ(TextAt("Canvas/popups/reward_granted_popup/card/amount"), "x 100");
    EXPECT_EQ(CoinText(), std::to_string(before)) << "the text waits for the coins";
    ASSERT_TRUE(Click("collect_button"));
    Seconds(3);
    EXPECT_EQ(CoinText(), std::to_string(before + 100));
    EXPECT_EQ(granted().state(), Popup::State::Hidden);
  }
}

TEST_F(CompletionTest, WithoutAnAdManagerNothingIsGranted) {
  RewardEvery(1);
  Solve("a1", 0);
  Seconds(11);
  ASSERT_TRUE(Click("double_reward_button"));
  Seconds(2);
  EXPECT_EQ(services.currencyManager->GetAmount("coins"), 100);
  EXPECT_FALSE(Shown(popup().doubleRewardPopup));
  EXPECT_EQ(granted().state(), Popup::State::Hidden);
  ASSERT_TRUE(Click("next_level_button")) << "the popup goes on as declined";
}

// A button that shows only while its currency is low follows every change of that currency and
// says so in the log; the double-reward button's panel is left alone.
TEST_F(CompletionTest, RewardButtonVisibilityFollowsItsCurrency) {
  GameObject& holder = scene.Make("free_coins", nullptr, {0, 0}, {100, 100});
  GameObject& container = scene.Make("free_coins_look", &holder, {0, 0}, {100, 100});
  RewardAdButton& button = holder.AddComponent<RewardAdButton>();
  button.uiContainer = &container;
  button.showOnlyWhenCurrencyIsLow = true;
  button.currencyShowTheshold = 50;
  scene.Step(1);
  const std::string shownLine = "double reward screen :- True  <-->  True";
  const std::string hiddenLine = "double reward screen :- True  <-->  False";
  EXPECT_TRUE(container.activeSelf());
  EXPECT_EQ(Count(LogLevel::Info, shownLine), 1);
  struct Step {
    int give;
    bool shown;
  };
  for (const Step& step : {Step{50, true}, Step{1, false}, Step{-1, true}, Step{100, false}}) {
    services.currencyManager->Give("coins", step.give);
    EXPECT_EQ(container.activeSelf(), step.shown) << services.currencyManager->GetAmount("coins");
  }
  EXPECT_EQ(Count(LogLevel::Info, shownLine), 3);
  EXPECT_EQ(Count(LogLevel::Info, hiddenLine), 2);
  services.currencyManager->Give("stars", 1);  // another currency changes nothing
  EXPECT_EQ(Count(LogLevel::Info, hiddenLine), 2);

  const int lines = Count(LogLevel::Info, hiddenLine) + Count(LogLevel::Info, shownLine);
  adButton().UpdateUI();
  EXPECT_EQ(Count(LogLevel::Info, hiddenLine) + Count(LogLevel::Info, shownLine), lines);
  EXPECT_FALSE(Shown(popup().doubleRewardPopup));
}

// The rating panel comes up with the level change's scene fade still deep (0.5 s after Next, the
// fade goes on for 2 s more); it must be drawn over the fade, or the player answers a dark panel.
TEST_F(CompletionTest, TheRatingPanelAfterNextIsDrawnOverTheSceneFade) {
  scene.engine().prefs().SetInt(Popup::kRateUsCounterKey, 10);
  Solve("a1", 0);
  Seconds(12);
  ASSERT_TRUE(Click("next_level_button"));
  GameObject* fade = scene.scene().Find("Canvas/scene_fade");
  ASSERT_NE(fade, nullptr);
  ASSERT_NE(ui.ratingPanel, nullptr);
  // Draw order: the position of each object in the UI walk (drawn later is on top).
  const auto drawIndex = [&](const GameObject& target) {
    int index = 0, found = -1;
    WalkUI(scene.scene(), [&](GameObject& object, const UINode&) {
      if (&object == &target) found = index;
      ++index;
      return true;
    });
    return found;
  };
  float deepestFadeUnderPanel = 0;
  int framesShown = 0;
  for (int frame = 0; frame < 3 * 60; ++frame) {
    scene.Step(1, kFrame);
    if (!ui.ratingPanel->activeInHierarchy()) continue;
    ++framesShown;
    const float fadeAlpha = fade->GetComponent<CanvasGroup>()->alpha;
    deepestFadeUnderPanel = std::max(deepestFadeUnderPanel, fadeAlpha);
    if (fadeAlpha > 0) {
      ASSERT_GT(drawIndex(*ui.ratingPanel), drawIndex(*fade)) << "frame " << frame;
    }
  }
  EXPECT_GT(framesShown, 0) << "the eleventh Next brings up the rating panel";
  EXPECT_GT(deepestFadeUnderPanel, 0.5f) << "the fade is deep while the panel is up";
  EXPECT_TRUE(Click("rating_later_button")) << "and it can be answered";
}

}  // namespace
}  // namespace quorrel
