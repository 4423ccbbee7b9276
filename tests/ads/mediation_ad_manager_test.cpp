// The ad manager over the scripted network: start-up, the show requests, the cycles of each
// format, the loader and the frozen game time, the log lines, and the show watchdog.

#include "ads/mediation_ad_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ads/ad_fixture.h"

namespace quorrel {
namespace {

using testing::AdFixture;
using testing::GrantCounter;
using Lines = std::vector<std::string>;

// Runs the ad manager against a scripted network that answers only when a test tells it to. A show
// with an ad ready brings up the loader and then sets the time scale to zero. A close or a failure
// to show, delivered in the next frame, hides the loader and lets time run, and a rewarded close
// also pays the remembered target. Tests therefore step a frame between a scripted answer and
// their checks. The counting helpers add up event subscribers to show that the manager subscribes
// once and lets go when it is destroyed.
std::size_t InterstitialSubscribers(const AdService& s) {
  const InterstitialAdEvents& e = s.interstitial;
  return e.onAdReady.subscriberCount() + e.onAdLoadFailed.subscriberCount() +
         e.onAdOpened.subscriberCount() + e.onAdClicked.subscriberCount() +
         e.onAdShowSucceeded.subscriberCount() + e.onAdShowFailed.subscriberCount() +
         e.onAdClosed.subscriberCount();
}
// A full set of rewarded handlers adds up to seven. An event left out of the sum would escape the
// leak check.
std::size_t RewardedSubscribers(const AdService& s) {
  const RewardedAdEvents& e = s.rewarded;
  return e.onAdOpened.subscriberCount() + e.onAdClosed.subscriberCount() +
         e.onAdAvailable.subscriberCount() + e.onAdUnavailable.subscriberCount() +
         e.onAdShowFailed.subscriberCount() + e.onAdRewarded.subscriberCount() +
         e.onAdClicked.subscriberCount();
}
// Six for the banner, including the three events about its screen and about leaving the
// application.
std::size_t BannerSubscribers(const AdService& s) {
  const BannerAdEvents& e = s.banner;
  return e.onAdLoaded.subscriberCount() + e.onAdLoadFailed.subscriberCount() +
         e.onAdClicked.subscriberCount() + e.onAdScreenPresented.subscriberCount() +
         e.onAdScreenDismissed.subscriberCount() + e.onAdLeftApplication.subscriberCount();
}

// Leaves the start-up unfinished, so a test can look at the state between the Init call and its
// completion. The other tests use the fixture as it comes, with the first loads already made.
class StartUp : public AdFixture {
  void SetUp() override { Build(/*start=*/false); }
};

TEST_F(StartUp, InitialisesWithTheKeyThenLoadsOneOfEachFormatOnceTheNetworkIsReady) {
  // The manager is reachable through both the static instance and the scene's context before the
  // first frame has run.
  EXPECT_EQ(MediationAdManager::_instance(), manager);
  EXPECT_EQ(GameContext::Of(*scene)->ads, manager);
  EXPECT_EQ(ads.requests().initKeys, Lines{"q7r2x9k4m"});
  EXPECT_EQ(ads.requests().interstitialLoads, 0) << "nothing loads before the network is ready";

  Frame();  // the completion arrives through the main-thread queue
  EXPECT_EQ(ads.requests().interstitialLoads, 1);
  EXPECT_EQ(ads.requests().rewardedLoads, 1);
  EXPECT_EQ(ads.requests().bannerLoads, 1);
  EXPECT_EQ(ads.requests().bannerSize, AdBannerSize::Smart);
  EXPECT_STREQ(AdBannerSizeName(ads.requests().bannerSize), "SMART");
  EXPECT_EQ(ads.requests().bannerPosition, AdBannerPosition::Bottom);
  EXPECT_EQ(ads.requests().bannerDisplays, 0) << "the game never asks for the banner by itself";
  // One subscriber for each event in the sums, so a handler attached twice would show here as a
  // higher number.
  EXPECT_EQ(InterstitialSubscribers(ads), 7u);
  EXPECT_EQ(RewardedSubscribers(ads), 7u);
  EXPECT_EQ(BannerSubscribers(ads), 6u);
  EXPECT_EQ(Infos(), Lines{"ZQ:- Ad SDK Initialization Completed..."});
  EXPECT_TRUE(Running());
}

TEST_F(StartUp, TheLatestManagerWinsAndADestroyedOneLetsGoOfTheNetwork) {
  Frame();
  // Both managers now listen to the same service, but the static instance points to the newer one.
  MediationAdManager& second = scene->CreateObject("second").AddComponent<MediationAdManager>(
      MediationAdSettings{"q7r2x9k4m", 10}, &ads);
  EXPECT_EQ(MediationAdManager::_instance(), &second);
  // Destroying the newer manager clears the instance and the context. They do not fall back to the
  // first manager, although it is still alive.
  scene->Destroy(second.gameObject());
  EXPECT_EQ(MediationAdManager::_instance(), nullptr);
  EXPECT_EQ(GameContext::Of(*scene)->ads, nullptr);
  // The first manager goes with its scene, after which no subscriptions may be left from either.
  engine.UnloadScene();
  EXPECT_EQ(InterstitialSubscribers(ads) + RewardedSubscribers(ads) + BannerSubscribers(ads), 0u)
      << "no handler may outlive its manager";
  EXPECT_EQ(ads.onSdkInitializationCompleted.subscriberCount(), 0u);
  ads.InterstitialClosed();  // reaches nobody, and nothing crashes
  engine.LoadEmptyScene();
  Frame();
}

// A show request with nothing ready: no loader, no freeze, one load of that format.
TEST_F(AdFixture, AShowWithNothingReadyShowsNothingAndLoadsOne) {
  // The button is passed to each show, but only ShowRewardAd uses it. The flag says which format's
  // load count should grow.
  struct Case {
    const char* name;
    std::function<void(MediationAdManager&, GameObject*)> show;
    bool rewarded;
  };
  const Case cases[] = {
      {"ShowInterstitialAd", [](MediationAdManager& m, GameObject*) { m.ShowInterstitialAd(); },
       false},
      {"ShowRewardAd", [](MediationAdManager& m, GameObject* b) { m.ShowRewardAd(b); }, true},
      {"SimpleShowReward", [](MediationAdManager& m, GameObject*) { m.SimpleShowReward(); }, true},
  };
  // A reward target set beforehand, so that a refused show which overwrote it would be noticed.
  GameObject& earlier = Button("earlier").gameObject();
  GameObject& button = Button().gameObject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->rewardObj = &earlier;
    // Load counts grow from case to case, so each case compares with its own starting values.
    const int interstitialLoads = ads.requests().interstitialLoads;
    const int rewardedLoads = ads.requests().rewardedLoads;
    c.show(*manager, &button);
    Frame();
    EXPECT_TRUE(Running());
    EXPECT_TRUE(probe->scaleWhenShown.empty()) << "the loader never showed";
    EXPECT_EQ(ads.requests().interstitialLoads, interstitialLoads + (c.rewarded ? 0 : 1));
    EXPECT_EQ(ads.requests().rewardedLoads, rewardedLoads + (c.rewarded ? 1 : 0));
    // The show counts are totals, so zero here also covers the cases already run.
    EXPECT_EQ(ads.requests().interstitialShows + ads.requests().rewardedShows, 0);
    EXPECT_EQ(manager->rewardObj.Get(), &earlier) << "the reward target is left as it was";
  }
}

TEST_F(AdFixture, ARewardedCloseAfterShowRewardAdHidesTheLoaderAndPaysTheButtonOnce) {
  GrantCounter& button = Button();
  // Makes the scripted network report a rewarded ad, without which the show would only start a
  // load.
  ads.rewardedAvailable = true;
  manager->ShowRewardAd(&button.gameObject());
  EXPECT_EQ(manager->rewardObj.Get(), &button.gameObject());
  EXPECT_EQ(ads.requests().rewardedShows, 1);
  EXPECT_TRUE(Frozen());
  // The probe notes the time scale at the moment the loader appears. A 1 proves that the loader
  // came up before time was stopped.
  EXPECT_EQ(probe->scaleWhenShown, std::vector<float>{1})
      << "the loader shows first, then time stops";
  const double gameTime = engine.clock().time();
  Frame(30);
  EXPECT_EQ(engine.clock().time(), gameTime) << "game time stands still behind the loader";

  ads.RewardedOpened();
  ads.RewardedRewarded();  // the network's own reward notice pays nothing
  Frame();
  EXPECT_TRUE(button.grants.empty());
  ads.RewardedClosed();
  Frame();
  EXPECT_TRUE(Running());
  // The same probe on the way out: 0 means that time was still stopped when the loader
  // disappeared.
  EXPECT_EQ(probe->scaleWhenHidden, std::vector<float>{0})
      << "the loader hides first, then time runs";
  // The close pays, and it pays once: a single grant of 100 reaches the button.
  ASSERT_EQ(button.grants.size(), 1u);
  EXPECT_EQ(button.grants[0].id, "");
  EXPECT_EQ(button.grants[0].amount, 100);
  EXPECT_EQ(Count("ZQ:- ----> Reward Ad Closed."), 1);
  // The one load counted here is the one made at start-up.
  EXPECT_EQ(ads.requests().rewardedLoads, 1) << "a closed rewarded ad does not load the next one";
  EXPECT_EQ(manager->rewardObj.Get(), &button.gameObject()) << "never cleared";
}

TEST_F(AdFixture, SimpleShowRewardPaysOnlyTheLastShowRewardAdTarget) {
  ads.rewardedAvailable = true;
  // This call takes no target and leaves the remembered one alone, so the close has nobody to pay
  // yet.
  manager->SimpleShowReward();
  EXPECT_TRUE(Frozen());
  ads.RewardedClosed();
  Frame();
  EXPECT_TRUE(Running());
  EXPECT_EQ(manager->rewardObj.Get(), nullptr) << "nothing was granted: there is no target yet";

  GrantCounter& button = Button();
  manager->ShowRewardAd(&button.gameObject());
  ads.RewardedClosed();
  Frame();
  manager->SimpleShowReward();
  ads.RewardedClosed();
  Frame();
  // One grant comes from the ShowRewardAd close and one from the SimpleShowReward close after it.
  EXPECT_EQ(button.grants.size(), 2u) << "the simple show pays the last ShowRewardAd target again";
}

// The manager must notice that its target is gone and still finish the close: the loader hides,
// time runs and the log line appears.
TEST_F(AdFixture, ARewardTargetDestroyedBeforeTheCloseIsNotPaid) {
  ads.rewardedAvailable = true;
  GameObject& button = Button().gameObject();
  manager->ShowRewardAd(&button);
  scene->Destroy(button);
  Frame();  // its memory goes at the end of this frame
  ads.RewardedClosed();
  Frame();
  EXPECT_TRUE(Running());
  EXPECT_EQ(Count("ZQ:- ----> Reward Ad Closed."), 1);
}

TEST_F(AdFixture, ARewardedShowFailureLoadsOnceThreeSecondsOfGameTimeLater) {
  ads.rewardedAvailable = true;
  // A null target is accepted, and the show goes ahead without anyone to pay.
  manager->ShowRewardAd(nullptr);
  ads.RewardedShowFailed(7, "creative expired");
  Frame();
  EXPECT_TRUE(Running());
  EXPECT_EQ(Count("ZQ:- ----> Reward Ad failed to show."), 1);
  // Read after the failure has been handled, so the delayed reload is the only load that can raise
  // it.
  const int loads = ads.requests().rewardedLoads;
  engine.clock().SetTimeScale(0.5f);  // game time now runs at half speed: 3 s take 6 real seconds
  // 5.9 real seconds at half speed are 2.95 s of game time, just short of the 3 s wait. With the
  // next 0.2 s it is 3.05 s and the reload has happened.
  Seconds(5.9f);
  EXPECT_EQ(ads.requests().rewardedLoads, loads);
  Seconds(0.2f);
  EXPECT_EQ(ads.requests().rewardedLoads, loads + 1);
  // Another 10 real seconds are 5 s of game time, long enough for a second reload to show if the
  // wait repeated itself.
  Seconds(10);
  EXPECT_EQ(ads.requests().rewardedLoads, loads + 1) << "exactly one reload";
}

TEST_F(AdFixture, EachInterstitialCloseLoadsTheNextAndRunsItsHandlerOnce) {
  ads.interstitialReady = true;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    manager->ShowInterstitialAd();
    EXPECT_TRUE(Frozen());
    ads.InterstitialOpened();
    ads.InterstitialShowSucceeded();
    ads.InterstitialClosed();
    Frame();
    EXPECT_TRUE(Running());
    EXPECT_EQ(ads.requests().interstitialShows, round);
    // One load from start-up plus one for each close, so the third round ends with four.
    EXPECT_EQ(ads.requests().interstitialLoads, 1 + round);
    // If reloading subscribed the handlers again, later closes would be logged more than once and
    // this count would run ahead of the round.
    EXPECT_EQ(Count("ZQ:- +++++> Interstitial Ad Closed."), round);
  }
  EXPECT_EQ(InterstitialSubscribers(ads), 7u) << "reloads subscribe nothing";
}

TEST_F(AdFixture, FailureNotificationsLogTheirLinesAndLetTimeRun) {
  // The line is the exact log text expected. An empty description still leaves the separator and
  // its trailing spaces in place.
  struct Case {
    const char* name;
    bool interstitial;  // shown as an interstitial (else rewarded) before the failure
    std::function<void(ScriptedAdService&)> fail;
    LogLevel level;
    std::string line;
  };
  const Case cases[] = {
      {"inter load failed", true, [](auto& a) { a.InterstitialLoadFailed(1, "no fill"); },
       LogLevel::Error, "ZQ:- +++++> Inter Failed to Load. -> Error code :-  1  <-->  no fill"},
      {"inter load failed, empty description", true,
       [](auto& a) { a.InterstitialLoadFailed(42, ""); }, LogLevel::Error,
       "ZQ:- +++++> Inter Failed to Load. -> Error code :-  42  <-->  "},
      {"inter show failed", true, [](auto& a) { a.InterstitialShowFailed(3, "x"); }, LogLevel::Info,
       "ZQ:- +++++> Interstitial Ad Failed to Show."},
      {"reward unavailable", false, [](auto& a) { a.RewardedUnavailable(); }, LogLevel::Info,
       "ZQ:- ----> Reward Ad Unavailable."},
      {"banner load failed", false, [](auto& a) { a.BannerLoadFailed(-3, "timeout"); },
       LogLevel::Error, "ZQ:- ....> Banner Failed to Load. -> Error code :-  -3  <-->  timeout"},
      {"banner load failed, empty description", false, [](auto& a) { a.BannerLoadFailed(9, ""); },
       LogLevel::Error, "ZQ:- ....> Banner Failed to Load. -> Error code :-  9  <-->  "},
  };
  // Both formats stay ready for the whole loop, so each case starts from a real show with time
  // frozen.
  ads.interstitialReady = true;
  ads.rewardedAvailable = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.sink().Clear();
    if (c.interstitial) {
      manager->ShowInterstitialAd();
    } else {
      manager->SimpleShowReward();
    }
    c.fail(ads);
    Frame();
    // Compares the full list, so an extra line or another level fails as well as a wrong text.
    EXPECT_EQ(capture.sink().Lines(), (std::vector<LogLine>{{c.level, c.line}}));
    // A banner failure says nothing about the full-screen ad being waited for, so the loader has
    // to stay up.
    const bool bannerFailure = c.line.find("Banner") != std::string::npos;
    EXPECT_EQ(Running(), !bannerFailure) << "every full-screen failure hides the loader";
    // Clears the loader the banner cases leave behind, so that the next case starts with time
    // running.
    manager->HideLoaderUI();
  }
  const int interstitialLoads = ads.requests().interstitialLoads;
  const int bannerLoads = ads.requests().bannerLoads;
  Seconds(5);
  EXPECT_EQ(ads.requests().interstitialLoads, interstitialLoads)
      << "a failed load is not retried by itself";
  EXPECT_EQ(ads.requests().bannerLoads, bannerLoads);
}

TEST_F(AdFixture, ReadinessLinesAreLoggedWordForWord) {
  ads.InterstitialReady();
  ads.RewardedAvailable();
  ads.BannerLoaded();
  ads.BannerClicked();
  ads.InterstitialClicked();
  ads.RewardedClicked();
  Frame();
  // Four lines for seven notifications, counting the start-up one: the three clicks write nothing
  // to the log.
  EXPECT_EQ(Infos(),
            (Lines{"ZQ:- Ad SDK Initialization Completed...", "ZQ:- Interstitial Ad Loaded...",
                   "ZQ:- Reward Ad Loaded...", "ZQ:- Banner Ad Loaded..."}));
  manager->ShowBannerAd();
  EXPECT_EQ(ads.requests().bannerDisplays, 1);
}

// The network never answers a show: after the time-out on real time the loader goes and time
// runs again; a close that comes later still runs its handler, and pays once.
TEST_F(AdFixture, AShowTheNetworkNeverAnswersTimesOutOnRealTime) {
  GrantCounter& button = Button();
  ads.rewardedAvailable = true;
  manager->ShowRewardAd(&button.gameObject());
  // 9.9 s is just inside the 10 s time-out, and the next 0.2 s crosses it. Game time stands still
  // meanwhile, so the wait has to be measured in real time.
  Seconds(9.9f);
  EXPECT_TRUE(Frozen()) << "still waiting";
  EXPECT_TRUE(capture.sink().Texts(LogLevel::Warning).empty());
  Seconds(0.2f);
  EXPECT_TRUE(Running());
  EXPECT_EQ(capture.sink().Texts(LogLevel::Warning),
            Lines{"ZQ:- Ad show got no answer in 10 s: loader hidden, game time resumed."});
  // The time-out only frees the game. It neither pays the reward nor drops the target.
  EXPECT_TRUE(button.grants.empty());

  ads.RewardedClosed();
  Frame();
  EXPECT_TRUE(Running());
  EXPECT_EQ(button.grants.size(), 1u) << "the late close still pays";
  // Longer than another full time-out, to show that neither the warning nor the payment is
  // repeated.
  Seconds(15);
  EXPECT_EQ(button.grants.size(), 1u);
  EXPECT_EQ(capture.sink().Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(AdFixture, ASceneThatEndsWhileAnAdFreezesItLeavesTheNextSceneRunning) {
  ads.interstitialReady = true;
  manager->ShowInterstitialAd();
  ASSERT_TRUE(Frozen());
  // The clock belongs to the engine and outlives the scene, so a time scale left at zero would
  // freeze the next scene too.
  engine.LoadEmptyScene("next");
  EXPECT_EQ(engine.clock().timeScale(), 1);
  EXPECT_EQ(MediationAdManager::_instance(), nullptr);
  ads.InterstitialClosed();  // the answer reaches no one
  Frame();
}

TEST_F(AdFixture, AnAdOnTheScreenIsAnAnswerSoTimeStaysFrozenUntilItCloses) {
  ads.interstitialReady = true;
  manager->ShowInterstitialAd();
  ads.InterstitialOpened();
  Frame();
  // Opening the ad ends the wait for an answer, and from then on only the network's later answer
  // unfreezes the game.
  EXPECT_FALSE(manager->awaitingShowAnswer());
  // Three times the time-out, so a watchdog still running would have hidden the loader by now.
  Seconds(30);  // the player takes their time
  EXPECT_TRUE(Frozen());
  ads.InterstitialClosed();
  Frame();
  EXPECT_TRUE(Running());
  EXPECT_TRUE(capture.sink().Texts(LogLevel::Warning).empty());
}

}  // namespace
}  // namespace quorrel
