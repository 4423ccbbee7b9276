// Popups: their four states, opening and closing, the order of the closing callback, the
// "next_level" pacing of interstitials and the rating prompt, and typed popup data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "game/popup_payloads.h"
#include "platform/log.h"
#include "tests/common/ui_scene.h"
#include "ui/level_complete_popup.h"
#include "ui/popup_manager.h"
#include "ui/purchase_pack_popup.h"

namespace quorrel {
namespace {

// Records when the manager is told the popup is hiding, against the callback.
class ProbePopup : public Popup {
 public:
  // Not owned; it points at the fixture's list and must be set before the popup is first hidden,
  // because OnHiding uses it without a check.
  std::vector<std::string>* events = nullptr;
  // The opacity is recorded along with the call, which shows whether the closing fade had begun
  // when the manager was told.
  void OnHiding(bool cancelled) override {
    Popup::OnHiding(cancelled);
    events->push_back(std::string("OnHiding alpha ") + std::to_string(Group().alpha));
  }
};

class Popups : public ::testing::Test {
 protected:
  Popups() {
    GameObject& object = scene.scene().CreateObject("probe");
    GameObject& card = scene.scene().CreateObject("card", &object);
    popup = &object.AddComponent<ProbePopup>();
    popup->events = &events;
    // The zoom scales the card, while the fade acts on the group of the popup itself, so the tests
    // can look at the two separately.
    popup->animContainer = &card.rectTransform();
    popup->animDuration = 0.3f;
    GameObject& panel = scene.scene().CreateObject("rating");
    panel.SetActive(false);
    manager = &scene.scene().CreateObject("popups").AddComponent<PopupManager>(
        std::vector<PopupInfo>{{"probe", popup}});
    manager->ratingPanel = &panel;
    // No advertisement is shown; each request is just counted.
    manager->showInterstitialAd = [this] { ++adRequests; };
    scene.Step(1);
  }
  Prefs& prefs() { return scene.engine().prefs(); }
  // One "next_level" action from opening the popup to its end.
  void NextLevelAction() {
    // 20 steps take the popup past its 18-step opening. The 60 steps after the action cover the 30
    // of the wait and the 18 of the closing, so the popup is hidden again and the next call can
    // open it.
    manager->Show("probe");
    scene.Step(20);
    popup->HideWithAction("next_level");
    scene.Step(60);
  }

  UIScene scene;
  ScopedLogCapture capture;
  ProbePopup* popup = nullptr;
  PopupManager* manager = nullptr;
  std::vector<std::string> events;
  int adRequests = 0;
};

TEST_F(Popups, InitializeLeavesItHiddenInactiveAndTransparent) {
  EXPECT_EQ(popup->state(), Popup::State::Hidden);
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(popup->Group().alpha, 0);
}

TEST_F(Popups, OpensWithAZoomAndReachesShown) {
  manager->Show("probe");
  EXPECT_EQ(popup->state(), Popup::State::Showing);
  EXPECT_TRUE(popup->gameObject().activeSelf());
  ASSERT_EQ(manager->activePopups().size(), 1u);
  // Half of the opening, with the zoom and the fade both still under way. The 12 steps that follow
  // make 21 in all, just past the end at 18.
  scene.Step(9);
  EXPECT_GT(popup->animContainer->localScale.x, 0.3f);
  EXPECT_LT(popup->Group().alpha, 1);
  scene.Step(12);
  EXPECT_EQ(popup->state(), Popup::State::Shown);
  EXPECT_FLOAT_EQ(popup->animContainer->localScale.y, 1);
  EXPECT_FLOAT_EQ(popup->Group().alpha, 1);
}

TEST_F(Popups, OpeningAnOpenOrClosingPopupAddsNoSecondEntry) {
  manager->Show("probe");
  manager->Show("probe");
  EXPECT_EQ(manager->activePopups().size(), 1u);
  scene.Step(30);
  manager->Show("probe");
  EXPECT_EQ(manager->activePopups().size(), 1u) << "shown";
  // Hide takes the popup off the active list at once, although it stays visible while it fades.
  popup->Hide(true);
  EXPECT_TRUE(manager->activePopups().empty());
  // Opening a popup that is still closing is dropped and not kept for later: after 30 more steps
  // it is hidden, not open again.
  manager->Show("probe");
  EXPECT_TRUE(manager->activePopups().empty()) << "still closing";
  EXPECT_EQ(popup->state(), Popup::State::Hidding);
  scene.Step(30);
  EXPECT_EQ(popup->state(), Popup::State::Hidden);
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(Popups, HidingDuringTheOpeningStopsItAndFadesFromFullOpacity) {
  manager->Show("probe");
  scene.Step(5);
  const float scale = popup->animContainer->localScale.x;
  const float alphaThen = popup->Group().alpha;
  // Needed for the check below to mean something: a closing fade that went on from the current
  // opacity would stay under 0.8, so the expected 0.8424 can only come from one that starts at 1.
  ASSERT_LT(alphaThen, 0.8f);
  popup->Hide(true);
  scene.Step(1);
  // One frame into an EaseOut fade from 1 to 0 over 0.3 s: 1 - (1 - (1 - 1/18)^3).
  EXPECT_NEAR(popup->Group().alpha, 0.8424f, 0.002f) << "the closing fade starts from 1";
  EXPECT_FLOAT_EQ(popup->animContainer->localScale.x, scale) << "the zoom stopped";
  // Watches every frame past the time the opening would have ended, in case its remaining
  // animation still marks the closing popup as shown.
  bool everShown = false;
  for (int i = 0; i < 30; ++i) {
    scene.Step(1);
    everShown = everShown || popup->state() == Popup::State::Shown;
  }
  EXPECT_FALSE(everShown);
  EXPECT_EQ(popup->state(), Popup::State::Hidden);
}

TEST_F(Popups, TheCallbackIsToldBeforeTheCloseAnimationAndBeforeOnHiding) {
  // The callback and ProbePopup write to the same list, which fixes their order. Both must report
  // an opacity of 1, meaning that the fade has not yet changed anything.
  manager->Show("probe", {}, [this](bool cancelled, const PopupData& out) {
    events.push_back(std::string("callback ") + (cancelled ? "cancelled" : "confirmed") + " " +
                     std::to_string(out.size()) + " alpha " + std::to_string(popup->Group().alpha));
  });
  scene.Step(30);
  popup->Hide(false, {std::string("x")});
  EXPECT_EQ(events, (std::vector<std::string>{"callback confirmed 1 alpha 1.000000",
                                              "OnHiding alpha 1.000000"}));
}

TEST_F(Popups, AnUnknownIdLogsAnError) {
  manager->Show("nope");
  EXPECT_TRUE(capture.sink().Contains(LogLevel::Error,
                                      "[PopupController] Popup with id nope does not exist"));
  EXPECT_FALSE(manager->CloseActivePopup()) << "nothing is open";
}

// The first request comes at action 7, and the distances after it are 4, 3, 2, 3, 2: they shrink
// to 2 and then swing between 3 and 2. The pattern depends on two stored counters, so the actions
// have to run in one unbroken series.
TEST_F(Popups, InterstitialsAreRequestedOnTheDocumentedActions) {
  std::vector<int> requestedAt;
  for (int action = 1; action <= 21; ++action) {
    const int before = adRequests;
    NextLevelAction();
    if (adRequests > before) requestedAt.push_back(action);
    if (action == 6) {
      // The counter starts at 1 and goes up by one with each action, so after six actions it is 7
      // and the seventh makes the request. That puts it back to 1 and moves the gap counter from 0
      // to 1.
      EXPECT_EQ(prefs().GetInt("AdShowCounter", 1), 7);
      EXPECT_EQ(adRequests, 0);
    }
    if (action == 7) {
      EXPECT_EQ(prefs().GetInt("AdShowCounter", 1), 1);
      EXPECT_EQ(prefs().GetInt("AdShowGapCounter", 0), 1);
    }
  }
  EXPECT_EQ(requestedAt, (std::vector<int>{7, 11, 14, 16, 19, 21}));
  const std::vector<std::string> info = capture.sink().Texts(LogLevel::Info);
  EXPECT_EQ(std::count(info.begin(), info.end(), "ZQ:- Req inter ad show"), 6);
}

TEST_F(Popups, TheGapCounterTurnsBackAtTheEndAndAnOutOfRangeOneStillCloses) {
  struct Case {
    int gap;
    int counter;
    bool request;
    int gapAfter;
  };
  // Values outside 0 to 3 act like the nearest end: 9 counts as 3, which turns back to 2, and -4
  // counts as 0, which moves on to 1. With gap 3 a counter of 2 is enough for a request and 1 is
  // not. gapAfter is compared only in rows that request.
  const Case cases[] = {
      {3, 2, true, 2}, {3, 1, false, 3}, {9, 5, true, 2}, {-4, 9, true, 1}, {-4, 1, false, 0}};
  for (const Case& c : cases) {
    // Both counters are set anew for each row, so no row depends on what the one before left
    // behind.
    prefs().SetInt("AdShowGapCounter", c.gap);
    prefs().SetInt("AdShowCounter", c.counter);
    const int before = adRequests;
    NextLevelAction();
    EXPECT_EQ(adRequests > before, c.request) << c.gap << "/" << c.counter;
    if (c.request) {
      EXPECT_EQ(prefs().GetInt("AdShowGapCounter", 0), c.gapAfter) << c.gap << "/" << c.counter;
    }
    EXPECT_EQ(popup->state(), Popup::State::Hidden) << "closed with gap " << c.gap;
  }
}

TEST_F(Popups, OtherActionsCountNothingButStillWaitAndCloseWithTheAction) {
  PopupData out;
  manager->Show("probe", {}, [&out](bool, const PopupData& data) { out = data; });
  scene.Step(20);
  popup->HideWithAction("back_to_level_list");
  // 27 steps fall just short of the 30-step wait. With the 6 that follow it is 33, so the closing
  // has begun and its 18-step fade is still running.
  scene.Step(27);  // 0.45 s
  EXPECT_NE(popup->state(), Popup::State::Hidding) << "waits half a second first";
  scene.Step(6);
  EXPECT_EQ(popup->state(), Popup::State::Hidding);
  ASSERT_EQ(out.size(), 1u);
  // The action travels as a std::string in the first item; any_cast throws if another type is put
  // there.
  EXPECT_EQ(std::any_cast<std::string>(out[0]), "back_to_level_list");
  // Asks whether the keys exist at all, because a default read could not tell an untouched counter
  // from one written with its starting value.
  EXPECT_FALSE(prefs().HasKey("AdShowCounter"));
  EXPECT_FALSE(prefs().HasKey("rateUsCounter"));
}

TEST_F(Popups, APressRepeatedDuringTheWaitCountsAndClosesOnce) {
  int closed = 0;
  manager->Show("probe", {}, [&closed](bool, const PopupData&) { ++closed; });
  scene.Step(20);
  popup->HideWithAction("next_level");
  // Ten steps into the 30-step wait, so the second press arrives while the first is still pending.
  scene.Step(10);
  popup->HideWithAction("next_level");
  scene.Step(60);
  popup->HideWithAction("next_level");  // hidden by now
  scene.Step(60);
  // Three presses, one counted: the counter goes from its starting 1 to 2, and the callback runs
  // once.
  EXPECT_EQ(prefs().GetInt("AdShowCounter", 1), 2);
  EXPECT_EQ(closed, 1);
  // Opened again, the button works again.
  NextLevelAction();
  EXPECT_EQ(prefs().GetInt("AdShowCounter", 1), 3);
}

TEST_F(Popups, TheRatingPanelComesOnAtTheEleventhActionUntilRated) {
  for (int i = 0; i < 10; ++i) NextLevelAction();
  // Ten actions fill the counter without showing the panel; the eleventh finds it at 10 and brings
  // the panel on.
  EXPECT_EQ(prefs().GetInt("rateUsCounter", 0), 10);
  EXPECT_FALSE(manager->ratingPanel->activeSelf());
  NextLevelAction();
  EXPECT_TRUE(manager->ratingPanel->activeSelf());
  // Closed by hand, so that the panel being inactive after the next action shows that a submitted
  // rating keeps it away.
  manager->ratingPanel->SetActive(false);
  prefs().SetInt("RatingSubmitted", 1);
  NextLevelAction();
  EXPECT_FALSE(manager->ratingPanel->activeSelf());
}

TEST(PopupData, ItemsOfTheWrongKindOrMissingAreNamedInOneErrorEach) {
  ScopedLogCapture capture;
  BundleInfo bundle;
  PackInfo pack;
  const PurchasePackData good = PurchasePackData::From({&bundle, &pack}, "purchase_pack");
  EXPECT_TRUE(good.complete());
  EXPECT_EQ(good.pack, &pack);

  // The same two items in the wrong order. Their position decides which kind is expected, bundle
  // first and then pack, so each of them gives an error of its own.
  const PurchasePackData swapped = PurchasePackData::From({&pack, &bundle}, "purchase_pack");
  EXPECT_FALSE(swapped.complete());
  const PurchasePackData shortData = PurchasePackData::From({&bundle}, "purchase_pack");
  // Incomplete data keeps what could be read: the bundle is there, only the pack is null. Callers
  // have to ask complete() before using both.
  EXPECT_EQ(shortData.bundle, &bundle);
  EXPECT_EQ(shortData.pack, nullptr);
  // Read before the level data below is tried, so the list holds just the two errors of the
  // swapped data and the one of the short data; the good data logged none.
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error),
            (std::vector<std::string>{
                "[PopupController] Popup purchase_pack: item 0 (bundle) is of the wrong kind",
                "[PopupController] Popup purchase_pack: item 1 (pack) is of the wrong kind",
                "[PopupController] Popup purchase_pack: item 1 (pack) is missing: the data holds 1 "
                "items"}));

  // Numbers are given as std::int32_t because an item is matched by its type and not converted.
  // The 3.5 in the last check is a double and therefore refused.
  const LevelCompleteData complete = LevelCompleteData::From(
      {true, false, std::int32_t{3}, std::int32_t{4}, std::int32_t{10}, std::int32_t{100}},
      "level_complete");
  EXPECT_TRUE(complete.complete);
  EXPECT_EQ(complete.completedAfter, 4);
  EXPECT_FALSE(
      LevelCompleteData::From({true, false, 3.5, std::int32_t{4}}, "level_complete").complete);
}

// What the writer puts in, the reader takes out, for every popup's data.
TEST(PopupData, EachWriterAndItsReaderAgree) {
  ScopedLogCapture capture;
  LevelOutcome outcome;
  outcome.firstCompletion = true;
  outcome.lastLevelOfPack = true;
  outcome.numLevelsCompletedBefore = 9;
  outcome.numLevelsCompletedAfter = 10;
  // The two rule numbers must come back as levelsForReward 10 and coinsRewarded 100, in that
  // order.
  outcome.rules = {10, 100};
  const LevelCompleteData level =
      LevelCompleteData::From(LevelCompleteData::Of(outcome).ToPopupData());
  EXPECT_TRUE(level.complete);
  EXPECT_TRUE(level.firstCompletion);
  EXPECT_TRUE(level.isLastLevel);
  EXPECT_EQ(level.completedBefore, 9);
  EXPECT_EQ(level.completedAfter, 10);
  EXPECT_EQ(level.levelsForReward, 10);
  EXPECT_EQ(level.coinsRewarded, 100);

  BundleInfo bundle;
  PackInfo pack;
  const PurchasePackData purchase =
      PurchasePackData::From(PurchasePackData{&bundle, &pack}.ToPopupData());
  EXPECT_EQ(purchase.bundle, &bundle);
  EXPECT_EQ(purchase.pack, &pack);
  EXPECT_EQ(PurchasePackChoice::From(PurchasePackChoice{&pack}.ToPopupData()), &pack);
  // Empty data is an ordinary answer for the choice and the action, for instance when a popup is
  // closed without one. Both readers return nothing and, as the last check of this test shows, log
  // no error.
  EXPECT_EQ(PurchasePackChoice::From({}), nullptr);

  const auto granted = RewardGrantedData::From(RewardGrantedData{25}.ToPopupData(), "granted");
  ASSERT_TRUE(granted.has_value());
  EXPECT_EQ(granted->amount, 25);
  EXPECT_EQ(PopupAction::From(PopupAction{level_complete_action::kNextLevel}.ToPopupData()),
            "next_level");
  EXPECT_EQ(PopupAction::From({}), std::nullopt);
  EXPECT_TRUE(capture.sink().Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace quorrel
