// The house network drawn headless: loads on real time, the full-screen views with their close
// button and countdown, the banner, clicks that open the creative's link, and the whole cycle
// under the ad manager with game time frozen behind the ad.

#include "ads/house/house_ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/house/rounded_panel.h"
#include "ads/mediation_ad_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/resources.h"
#include "tests/ads/ad_fixture.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

using testing::kFrame;
using Lines = std::vector<std::string>;

// Drives the house ad service in a headless scene and checks the notifications it raises, the
// views it puts among the scene's roots and the links it opens. A test asks for a load, steps past
// the half-second load time, shows the ad, and then reads the recorded notices. Notices arrive
// through the engine's main-thread queue, so a frame is stepped between an action and the check of
// its notice. The two creatives below are handed out in order, one per load, so the order of the
// load calls decides which ad shows which creative.
std::vector<HouseCreative> Creatives() {
  return {{"b1_p1", "pictures/sunset.png", "levels/b1_p1/b1_p1.json", "First Cuts",
           "Three pieces to a board", "https://example.org/quorrel/b1_p1"},
          {"b2_p1", "pictures/ocean.png", "levels/missing.json", "Shards", "Sharper cuts",
           "https://example.org/quorrel/b2_p1"}};
}

// Owns the service, the scene it draws in and two logs that the handlers append to. The service is
// built on the scene's engine, so it has to be released while that engine still exists.
class HouseAds : public ::testing::Test {
 protected:
  std::unique_ptr<HouseAdService> ads;
  UIScene ui;  // engine, recording renderer and UI system, an empty scene
  Lines opened;
  Lines notices;

  void SetUp() override {
    // The creatives name their pictures and levels by relative path, so the content folder is set
    // before the service is made.
    testing::UseContentFolder(testing::SourceDir() + "/content");
    // Records the link in place of opening it, and returns true to report that it was handled.
    ui.engine().openUrlHandler = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    Make(Creatives());
  }
  void TearDown() override {
    // The scene goes first because destroying an open view ends its ad, and that needs a live
    // service to report to.
    ui.engine().UnloadScene();  // views go before the service
    ads.reset();
    testing::UseContentFolder("");
  }
  // Replaces the service, so a test can start again with another catalogue. The short times keep
  // the tests brief: 0.6 s is enough for a load, 3.1 s for the close button and 5.1 s for the
  // reward.
  void Make(std::vector<HouseCreative> creatives) {
    HouseAdSettings settings;
    settings.loadSeconds = 0.5f;
    settings.interstitialCloseDelaySeconds = 3;
    settings.rewardedSeconds = 5;
    ads = std::make_unique<HouseAdService>(ui.engine(), settings, std::move(creatives),
                                           ui.engine().mainThread());
    // Handlers are attached before Init, so nothing raised during start-up can slip past them.
    // They belong to this one service, which is why each Make subscribes again.
    Listen();
    ads->Init("q7r2x9k4m");
  }
  void Listen() {
    // Builds a handler that ignores its arguments, so one helper fits events with different
    // signatures. The text is captured by value because the handler outlives this call.
    const auto note = [this](std::string what) {
      return [this, what](auto&&...) { notices.push_back(what); };
    };
    ads->interstitial.onAdReady.Subscribe(this, note("inter ready"));
    // Failures keep their code in the notice, so a test can tell an empty catalogue from a show
    // with nothing loaded.
    ads->interstitial.onAdLoadFailed.Subscribe(this, [this](const AdError& e) {
      notices.push_back("inter load failed " + std::to_string(e.code));
    });
    ads->interstitial.onAdOpened.Subscribe(this, note("inter opened"));
    ads->interstitial.onAdShowSucceeded.Subscribe(this, note("inter show succeeded"));
    ads->interstitial.onAdShowFailed.Subscribe(this, [this](const AdError& e, const AdInfo&) {
      notices.push_back("inter show failed " + std::to_string(e.code));
    });
    ads->interstitial.onAdClicked.Subscribe(this, note("inter clicked"));
    ads->interstitial.onAdClosed.Subscribe(this, note("inter closed"));
    ads->rewarded.onAdAvailable.Subscribe(this, note("reward available"));
    ads->rewarded.onAdUnavailable.Subscribe(this, note("reward unavailable"));
    ads->rewarded.onAdOpened.Subscribe(this, note("reward opened"));
    ads->rewarded.onAdRewarded.Subscribe(this, note("reward rewarded"));
    ads->rewarded.onAdClosed.Subscribe(this, note("reward closed"));
    ads->banner.onAdLoaded.Subscribe(this, note("banner loaded"));
    ads->banner.onAdLoadFailed.Subscribe(this, [this](const AdError& e) {
      notices.push_back("banner load failed " + std::to_string(e.code));
    });
    ads->banner.onAdClicked.Subscribe(this, note("banner clicked"));
  }
  // Rounds to the nearest whole frame. Without the added half, a quotient of 35.9999 would be cut
  // to 35 frames instead of 36, and a check close to a time limit could fail.
  void Seconds(float s) { ui.Step(static_cast<int>(s / kFrame + 0.5f), kFrame); }
  // Hands over the notices and leaves the list empty, so each comparison covers just what happened
  // since the last call.
  Lines TakeNotices() { return std::exchange(notices, {}); }
  GameObject* Root(const std::string& name) { return ui.scene().Find(name); }
  // Presses and releases the pointer on the centre of `object`.
  void Click(GameObject& object) {
    // The rectangle is in the object's own space, so its centre is transformed before the event
    // system can use it. Down and up at the same point make a click, and the frame after them lets
    // the scene react.
    const Rect r = object.rectTransform().rect();
    const Vector2 at = object.rectTransform().TransformPoint(r.center());
    ui.events().PointerDown(-1, at);
    ui.events().PointerUp(-1, at);
    ui.Step(1, kFrame);
  }
  // The last root is taken as the one drawn on top, so this is how the tests check stacking.
  bool TopRootIs(const std::string& name) { return ui.scene().roots().back()->name() == name; }
};

TEST_F(HouseAds, LoadsTakeTheirTimeInRealTimeEvenWithGameTimeFrozen) {
  // With game time stopped, a load counted on game time would never finish. One frame plus 0.45 s
  // is still short of the 0.5 s load time, and another 0.1 s passes it.
  ui.engine().clock().SetTimeScale(0);
  ads->LoadInterstitial();
  ads->LoadRewardedVideo();
  ui.Step(1, kFrame);
  EXPECT_FALSE(ads->IsInterstitialReady());
  Seconds(0.45f);
  EXPECT_FALSE(ads->IsInterstitialReady());
  Seconds(0.1f);
  EXPECT_TRUE(ads->IsInterstitialReady());
  EXPECT_TRUE(ads->IsRewardedVideoAvailable());
  // The ready state can be asked for as soon as the load ends, but the notices need one more frame
  // to come through the queue.
  ui.Step(1, kFrame);
  EXPECT_EQ(notices, (Lines{"inter ready", "reward available"}));
}

TEST_F(HouseAds, AnInterstitialCoversTheScreenAndClosesWithItsButtonAfterTheDelay) {
  // A game control that fills the 720 by 1280 screen. It would catch the pointer anywhere the ad
  // left uncovered.
  GameObject& game = ui.Make("game_button", nullptr, {360, 640}, {720, 1280});
  game.AddComponent<Image>();
  ads->LoadInterstitial();
  Seconds(0.6f);
  // Drops the load notice, so the next comparison holds the show's notices alone.
  TakeNotices();
  ads->ShowInterstitial();
  ui.engine().clock().SetTimeScale(0);  // as the manager's loader does
  ui.Step(1, kFrame);
  EXPECT_EQ(TakeNotices(), (Lines{"inter opened", "inter show succeeded"}));
  GameObject* view = Root("house_interstitial");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(TopRootIs("house_interstitial"));
  EXPECT_FALSE(ads->IsInterstitialReady()) << "a creative is shown once per load";
  // The point lies near the screen's edge, outside the card, where the backdrop alone stands
  // between the pointer and the game control.
  EXPECT_EQ(ui.events().Raycast({20, 100})->name(), "backdrop")
      << "nothing behind it takes the pointer";
  EXPECT_EQ(view->Find("ad_card/ad_title")->GetComponent<Text>()->text(), "First Cuts");
  // The art is the pack's level: one image per piece (three here) and one lifted off the board.
  GameObject* art = view->Find("ad_card/ad_picture/art_board");
  ASSERT_NE(art, nullptr);
  ASSERT_EQ(art->childCount(), 4u);
  EXPECT_EQ(art->GetChild(3).name(), "art_lifted_piece");
  GameObject* close = view->Find("ad_close_button");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->activeSelf());
  EXPECT_EQ(view->Find("ad_countdown/label")->GetComponent<Text>()->text(), "Close in 3");

  // 2.9 s is just short of the 3 s delay and the next 0.2 s passes it, so the button has to appear
  // between the two checks.
  Seconds(2.9f);
  EXPECT_FALSE(close->activeSelf()) << "the delay runs on real time while game time stands still";
  Seconds(0.2f);
  EXPECT_TRUE(close->activeSelf());
  Click(*close);
  ui.Step(1, kFrame);
  EXPECT_EQ(TakeNotices(), Lines{"inter closed"});
  // The closed view is looked up again by name, since the pointers taken earlier may not be used
  // once it is destroyed.
  EXPECT_EQ(Root("house_interstitial"), nullptr);
  EXPECT_EQ(ads->fullScreenView(), nullptr);
}

// The keys cannot reach the game behind a full-screen ad: the focus waits for the close button,
// which Return then presses.
TEST_F(HouseAds, KeysReachOnlyTheAdsCloseButtonOnceItShows) {
  GameObject& screen = ui.Make("screen", nullptr, {360, 640}, {720, 1280});
  screen.AddComponent<Canvas>();
  screen.AddComponent<FocusScope>();
  GameObject& play = ui.Make("play", &screen, {0, 0}, {300, 90});
  play.AddComponent<Image>();
  int presses = 0;
  play.AddComponent<Button>().onClick.AddListener([&] { ++presses; });
  GameObject& ring = ui.Make("focus_ring", &screen, {0, 0}, {0, 0});
  ring.rectTransform().StretchToParent();
  FocusNavigator& focus = ring.AddComponent<FocusNavigator>();
  const auto key = [&](const char* name) {
    ui.engine().input().PressKey(KeyPress{name, false, false});
    ui.Step(1, kFrame);
  };
  // This Return only gives the play button the focus. It does not press it, as the press count is
  // still zero at the end of the test.
  key("Return");
  ASSERT_EQ(focus.focused(), play.GetComponent<Button>()) << "the screen's keys before the ad";

  ads->LoadInterstitial();
  Seconds(0.6f);
  ads->ShowInterstitial();
  ui.Step(1, kFrame);
  TakeNotices();
  // Return and Space would press the play button if the focus were still on it. Tab is sent first
  // to see whether the focus can be moved back to the game.
  for (const char* name : {"Tab", "Return", "Space", "Return"}) key(name);
  EXPECT_EQ(presses, 0) << "a control hidden behind the ad was pressed";
  EXPECT_TRUE(TakeNotices().empty()) << "nothing of the ad before its close shows";
  // Past the 3 s delay the focus is on the close button without a further key, so a single Return
  // is enough to close the ad.
  Seconds(3.1f);
  ASSERT_NE(focus.focused(), nullptr);
  EXPECT_EQ(focus.focused()->gameObject().name(), "ad_close_button");
  key("Return");
  ui.Step(1, kFrame);
  EXPECT_EQ(TakeNotices(), Lines{"inter closed"});
  EXPECT_EQ(presses, 0);
}

TEST_F(HouseAds, ARewardedAdCountsDownThenPaysAndOffersItsClose) {
  ads->LoadRewardedVideo();
  Seconds(0.6f);
  ads->ShowRewardedVideo();
  ui.Step(1, kFrame);
  GameObject* view = Root("house_rewarded");
  ASSERT_NE(view, nullptr);
  Text* countdown = view->Find("ad_countdown/label")->GetComponent<Text>();
  EXPECT_EQ(countdown->text(), "Reward in 5");
  // After 2.1 s of 5 about 2.9 s are left, and the label rounds up to 3.
  Seconds(2.1f);
  EXPECT_EQ(countdown->text(), "Reward in 3");
  EXPECT_FALSE(view->Find("ad_close_button")->activeSelf());
  TakeNotices();
  // 2.1 s and 3 s make 5.1 s, past the 5 s the reward takes. The label changes at once, while the
  // notice needs the frame stepped below.
  Seconds(3);
  EXPECT_EQ(countdown->text(), "Reward earned");
  ui.Step(1, kFrame);
  // The reward is paid when the countdown ends, before the player closes the ad. Closing then adds
  // its own notice and no second reward.
  EXPECT_EQ(TakeNotices(), Lines{"reward rewarded"});
  Click(*view->Find("ad_close_button"));
  ui.Step(1, kFrame);
  EXPECT_EQ(TakeNotices(), Lines{"reward closed"});
}

TEST_F(HouseAds, ClicksOnACreativeOpenItsLink) {
  // The order matters: the interstitial takes the first creative and the banner the second, and
  // the links expected below depend on it.
  ads->LoadInterstitial();
  ads->LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
  Seconds(0.6f);
  EXPECT_EQ(TakeNotices(), (Lines{"inter ready", "banner loaded"}));
  GameObject* banner = Root("house_banner");
  ASSERT_NE(banner, nullptr) << "a loaded banner shows at once";
  GameObject* strip = banner->Find("banner_strip");
  Vector2 corners[4];
  // The corners run from bottom left to top left to top right, so the strip is 100 high and spans
  // the full 720 of the screen.
  strip->rectTransform().GetWorldCorners(corners);
  EXPECT_EQ(corners[0].y, 0) << "at the bottom of the screen";
  EXPECT_EQ(corners[1].y, 100);
  EXPECT_EQ(corners[2].x - corners[0].x, 720);
  EXPECT_EQ(ui.events().Raycast({360, 640}), nullptr) << "only the strip takes the pointer";
  // The second creative's level cannot be read: its art is the piece picture alone.
  EXPECT_EQ(strip->Find("ad_picture/art_board"), nullptr);
  EXPECT_TRUE(strip->Find("ad_picture")->GetComponent<RoundedPanel>()->texture);
  Click(*strip);
  EXPECT_EQ(opened, Lines{"https://example.org/quorrel/b2_p1"})
      << "the banner took the second creative";

  ads->ShowInterstitial();
  ui.Step(1, kFrame);
  EXPECT_TRUE(TopRootIs("house_interstitial")) << "above the banner";
  // A press while the ad fades in was aimed at the game: the ad takes it and opens nothing.
  Click(*Root("house_interstitial")->Find("ad_card/ad_call_to_action"));
  ui.Step(1, kFrame);
  EXPECT_EQ(opened, Lines{"https://example.org/quorrel/b2_p1"}) << "clicked while fading in";
  // Waits out the fade-in, after which the same click counts.
  Seconds(0.3f);
  Click(*Root("house_interstitial")->Find("ad_card/ad_call_to_action"));
  ui.Step(1, kFrame);
  EXPECT_EQ(opened,
            (Lines{"https://example.org/quorrel/b2_p1", "https://example.org/quorrel/b1_p1"}));
  // Covers everything since the two loads. The interstitial was clicked twice but reports one
  // click, because the press during the fade was swallowed.
  EXPECT_EQ(TakeNotices(),
            (Lines{"banner clicked", "inter opened", "inter show succeeded", "inter clicked"}));

  ads->HideBanner();
  ui.Step(1, kFrame);
  EXPECT_EQ(Root("house_banner"), nullptr);
  // The banner comes back without another LoadBanner and without a frame being stepped, so hiding
  // it does not use up its creative.
  ads->DisplayBanner();
  EXPECT_NE(Root("house_banner"), nullptr);
}

TEST_F(HouseAds, FailuresComeBackAsNotificationsWithTheirCodes) {
  // A show with nothing loaded does not fail at the call. The error arrives as a notice one frame
  // later.
  ads->ShowInterstitial();  // nothing loaded
  ui.Step(1, kFrame);
  EXPECT_EQ(TakeNotices(), Lines{"inter show failed " + std::to_string(AdErrorCode::kNotReady)});

  ads->LoadInterstitial();
  ads->LoadRewardedVideo();
  Seconds(0.6f);
  TakeNotices();
  ads->ShowInterstitial();
  ads->ShowRewardedVideo();  // one full-screen ad at a time
  ui.Step(1, kFrame);
  EXPECT_EQ(TakeNotices(), (Lines{"inter opened", "inter show succeeded"}));
  // (the rewarded show failure goes to its own event, which this fixture does not record)
  EXPECT_TRUE(ads->IsRewardedVideoAvailable()) << "the refused show keeps its ad";

  ui.engine().UnloadScene();  // the view goes with its scene: that ends the ad
  // Frames need a scene to run in, and the closed notice is delivered by the frame stepped next.
  ui.engine().LoadEmptyScene();
  ui.Step(1, kFrame);
  EXPECT_EQ(TakeNotices(), Lines{"inter closed"});

  // The old service is replaced only after its view has gone with the scene.
  Make({});  // an empty catalogue has nothing to give
  ads->LoadInterstitial();
  ads->LoadRewardedVideo();
  ads->LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
  Seconds(0.6f);
  const std::string noCreative = std::to_string(AdErrorCode::kNoCreative);
  // The rewarded format reports an empty catalogue as plain unavailability, without a code. The
  // notices come in the order of the load calls.
  EXPECT_EQ(TakeNotices(), (Lines{"inter load failed " + noCreative, "reward unavailable",
                                  "banner load failed " + noCreative}));
}

// The house network under the ad manager: the loader freezes game time while the ad is up, and
// closing it lets the game go on.
TEST_F(HouseAds, UnderTheManagerGameTimeStandsStillBehindTheAdUntilItCloses) {
  // Capturing starts before the manager exists, so its first log lines are included.
  ScopedLogCapture capture;
  GameObject& loader = ui.scene().CreateObject("ad_loader");
  loader.SetActive(false);
  // The manager gets a plain pointer and the fixture keeps ownership. The second setting is the 10
  // s it waits for an answer to a show.
  auto& manager =
      ui.scene()
          .CreateObject("ad_manager")
          .AddComponent<MediationAdManager>(MediationAdSettings{"q7r2x9k4m", 10}, ads.get());
  manager.SetLoader(&loader);
  // Long enough for the manager to start the network and for the half-second loads to finish.
  Seconds(1);
  EXPECT_TRUE(capture.sink().Contains(LogLevel::Info, "ZQ:- Interstitial Ad Loaded..."));
  EXPECT_TRUE(capture.sink().Contains(LogLevel::Info, "ZQ:- Banner Ad Loaded..."));

  manager.ShowInterstitialAd();
  ui.Step(1, kFrame);
  const double gameTime = ui.engine().clock().time();
  // 12 s is past both the 10 s time-out and the 3 s close delay, so the close button can be
  // clicked straight after.
  Seconds(12);  // past the watchdog: the ad on the screen answered the show
  EXPECT_EQ(ui.engine().clock().time(), gameTime);
  EXPECT_TRUE(loader.activeSelf());
  GameObject* view = Root("house_interstitial");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(TopRootIs("house_interstitial")) << "drawn above the loader";
  Click(*view->Find("ad_close_button"));
  // The closed notice has to arrive and restore the time scale before a later frame can move game
  // time on.
  ui.Step(2, kFrame);
  EXPECT_FALSE(loader.activeSelf());
  EXPECT_GT(ui.engine().clock().time(), gameTime);
  EXPECT_TRUE(capture.sink().Contains(LogLevel::Info, "ZQ:- +++++> Interstitial Ad Closed."));
  Seconds(0.6f);
  EXPECT_TRUE(ads->IsInterstitialReady()) << "the close loaded the next one";
  // No warning means the watchdog stayed quiet through the 12 s.
  EXPECT_TRUE(capture.sink().Texts(LogLevel::Warning).empty());
}

}  // namespace
}  // namespace quorrel
