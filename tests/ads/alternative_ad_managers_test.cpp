// The managers written for other ad networks: AdsInitializer, RewardAdHandler and AdsManager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_initializer.h"
#include "game/game_context.h"
#include "tests/ads/ad_fixture.h"

namespace quorrel {
namespace {

using testing::kFrame;
using testing::LoaderProbe;
using Lines = std::vector<std::string>;

// The members are initialised in the order they are declared, and that order matters: the ad
// service needs the engine's main thread, the scene needs the engine, and the context is installed
// into the scene.
class AlternativeAds : public ::testing::Test {
 protected:
  Engine engine;
  ScriptedAdService ads{engine.mainThread()};
  ScopedLogCapture capture;
  Scene* scene = &engine.LoadEmptyScene("first");
  GameContext& context = GameContext::Install(*scene);

  // Each call adds a new object with a new component; earlier ones stay in the scene.
  AdsInitializer& Initializer() {
    auto& init = scene->CreateObject("ads_initializer").AddComponent<AdsInitializer>();
    init.gameID = "5123456";
    init.bannerAdID = "Banner_Android";
    init.interAdID = "Interstitial_Android";
    init.rewardAdID = "Rewarded_Android";
    return init;
  }
};

// The cases pass ids and a permission that differ from what the component holds, and afterwards
// the ids and both flags must be unchanged. The fetched mark is the one effect.
TEST_F(AlternativeAds, GetDataOnlyMarksTheDataFetched) {
  struct Case {
    std::string banner, inter, reward;
    bool adPerm;
  };
  const Case cases[] = {
      {"", "", "", false}, {"b2", "i2", "r2", true}, {"Banner_Android", "x", "", true}};
  for (const Case& c : cases) {
    AdsInitializer& init = Initializer();
    EXPECT_EQ(AdsInitializer::_instance(), &init) << "the latest one created";
    // Earlier rounds have already marked their own component, so this also shows that the mark
    // belongs to the instance and is not shared.
    EXPECT_FALSE(init.isDataFetched());
    init.GetData(c.banner, c.inter, c.reward, c.adPerm);
    EXPECT_TRUE(init.isDataFetched());
    EXPECT_EQ(init.bannerAdID, "Banner_Android");
    EXPECT_EQ(init.interAdID, "Interstitial_Android");
    EXPECT_EQ(init.rewardAdID, "Rewarded_Android");
    EXPECT_FALSE(init.isShowAds);
    EXPECT_TRUE(init.isTestingMode);
  }
}

TEST_F(AlternativeAds, APlacementLoadedRevealsTheRewardButtonsOnlyForTheRewardedPlacement) {
  // Called for its side effect. The handler gets no placement id in this test; the initializer is
  // where "Rewarded_Android" is set.
  Initializer();
  auto& handler = scene->CreateObject("reward_ad_handler").AddComponent<RewardAdHandler>();
  for (const char* name : {"double_reward_button", "free_coins_button"}) {
    GameObject& button = scene->CreateObject(name);
    button.SetActive(false);
    handler.rewardAdBtns.push_back(&button);
  }
  // Counting the buttons shows that they change together: 0 of 2 before the rewarded placement,
  // then 2 of 2.
  const auto shown = [&] {
    int n = 0;
    for (GameObject* b : handler.rewardAdBtns) n += b->activeSelf() ? 1 : 0;
    return n;
  };
  // The lower-case "rewarded_android" is here because the match must be exact, and the empty
  // string because it must not count as a match.
  for (const char* other : {"Interstitial_Android", "Banner_Android", "", "rewarded_android"}) {
    handler.OnPlacementLoaded(other);
    EXPECT_EQ(shown(), 0) << other;
  }
  handler.OnPlacementLoaded("Rewarded_Android");
  EXPECT_EQ(shown(), 2);
}

TEST_F(AlternativeAds, HandlersLogTheirLinesWordForWord) {
  AdsInitializer& init = Initializer();
  auto& handler = scene->CreateObject("reward_ad_handler").AddComponent<RewardAdHandler>();
  init.OnInterstitialShowStart();
  handler.OnShowClick();
  handler.OnShowStart();
  handler.GrantRewardAdrewards();
  init.OnBannerLoadError("No fill for placement Banner_Android");
  // The list must match in full, so order and the absence of further Info lines are checked along
  // with the wording. The banner failure is expected at Info level, not Error.
  EXPECT_EQ(capture.sink().Texts(LogLevel::Info),
            (Lines{"ZQ Debug :- interstitial show start", "Rewarded clicked", "Rewarded show start",
                   "reward granted after ad complete...",
                   "Banner load Fail! | Reason :- No fill for placement Banner_Android"}));
}

TEST_F(AlternativeAds, ABannerLoadErrorShowsTheBannerOnceTwoSecondsOfGameTimeLater) {
  AdsInitializer& init = Initializer();
  init.bannerService = &ads;
  engine.Frame(kFrame);
  init.OnBannerLoadError("timeout");
  // Time is stopped after the error, with the two-second wait already running. The 300 frozen
  // frames are 5 seconds of real time, enough to expose a wait that counts real time.
  engine.clock().SetTimeScale(0);
  engine.Step(300, kFrame);  // frozen: no game time passes
  EXPECT_EQ(ads.requests().bannerDisplays, 0);
  engine.clock().SetTimeScale(1);
  // 110 frames are about 1.83 seconds of game time, just short of two; the 15 after them bring it
  // to 125 frames, about 2.08 seconds. The last 300 frames would reveal a wait that repeats.
  engine.Step(110, kFrame);
  EXPECT_EQ(ads.requests().bannerDisplays, 0);
  engine.Step(15, kFrame);
  EXPECT_EQ(ads.requests().bannerDisplays, 1);
  engine.Step(300, kFrame);
  EXPECT_EQ(ads.requests().bannerDisplays, 1);
}

// These managers stop time before they show their loader, and restart it before hiding it.
TEST_F(AlternativeAds, LoadersChangeTheTimeScaleFirst) {
  // The state after each call cannot tell which change came first. The probe can, because it notes
  // the time scale at the moment the loader turns on or off.
  AdsInitializer& init = Initializer();
  auto& handler = scene->CreateObject("reward_ad_handler").AddComponent<RewardAdHandler>();
  auto& manager = scene->CreateObject("ads_manager").AddComponent<AdsManager>();
  struct Case {
    const char* name;
    // A pointer to the manager's own loader field, so the loop can give each manager a fresh
    // loader.
    GameObject** loaderField;
    std::function<void()> show, hide;
  };
  const Case cases[] = {
      {"AdsInitializer", &init.adLoaderUI, [&] { init.ShowAdLoaderUI(); },
       [&] { init.HideAdLoaderUI(); }},
      {"RewardAdHandler", &handler.adLoaderUI, [&] { handler.ShowAdLoaderUI(); },
       [&] { handler.HideAdLoaderUI(); }},
      {"AdsManager", &manager.adLoaderUI, [&] { manager.ShowAdLoaderUI(); },
       [&] { manager.HideAdLoaderUI(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& loader = scene->CreateObject(std::string(c.name) + "_loader");
    // Turned off before the probe is added, so that the first switch-on the probe sees is the one
    // made by show().
    loader.SetActive(false);
    auto& probe = loader.AddComponent<LoaderProbe>();
    *c.loaderField = &loader;
    c.show();
    EXPECT_TRUE(loader.activeSelf());
    EXPECT_EQ(engine.clock().timeScale(), 0);
    c.hide();
    EXPECT_FALSE(loader.activeSelf());
    EXPECT_EQ(engine.clock().timeScale(), 1);
    // One entry in each list: 0 when shown means time had already stopped, and 1 when hidden means
    // it was already running again. A loader switched twice would fail here as well.
    EXPECT_EQ(probe.scaleWhenShown, std::vector<float>{0});
    EXPECT_EQ(probe.scaleWhenHidden, std::vector<float>{1});
  }
}

// Loads a scene that brings its own AdsManager and checks that the first one moves into it, with
// its fields and child objects, while the newcomer goes away.
TEST_F(AlternativeAds, TheFirstAdsManagerSurvivesSceneLoadsAndALaterOneIsDestroyed) {
  AdsManager* created = nullptr;
  // Runs at each load of "level", and the capture by reference leaves `created` pointing at the
  // newest manager.
  engine.RegisterScene("level", [&](Scene& s) {
    created = &s.CreateObject("ads_manager").AddComponent<AdsManager>();
  });
  GameObject& root = scene->CreateObject("ads_manager");
  // The loader is a child of the manager's object, so it has to travel with it; the path
  // "ads_manager/loader" checks that below.
  GameObject& loader = scene->CreateObject("loader", &root);
  AdsManager& first = root.AddComponent<AdsManager>();
  first.bannerID = "banner_1";
  first.adLoaderUI = &loader;
  EXPECT_EQ(AdsManager::instance, &first);

  // The second load moves the manager out of a scene it did not start in, so surviving once is not
  // enough.
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(engine.LoadScene("level"));
    engine.Frame(kFrame);
    EXPECT_EQ(AdsManager::instance, &first);
    EXPECT_EQ(first.bannerID, "banner_1");
    EXPECT_EQ(&first.gameObject().scene(), engine.activeScene()) << "the first one came along";
    EXPECT_EQ(engine.activeScene()->Find("ads_manager/loader"), &loader) << "with its loader";
    ASSERT_NE(created, nullptr);
    // By now the new manager is expected to be destroyed, so the pointer is compared and not
    // followed.
    EXPECT_NE(created, &first);
    EXPECT_EQ(engine.activeScene()->FindObjectsOfType<AdsManager>().size(), 1u)
        << "the new one is gone";
  }
  engine.UnloadScene();
  // The instance pointer is static and outlives this test's engine; left set, it would point at a
  // dead object in whichever test runs next.
  EXPECT_EQ(AdsManager::instance, nullptr) << "quitting ends it and leaves nothing dangling";
}

}  // namespace
}  // namespace quorrel
