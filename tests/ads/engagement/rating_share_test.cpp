// The rating panel's stars, submit and close with their preference keys, and the share: the
// exact invitation on the platform's share, its toast, and presses while a share is in progress.
// Also both on the game's interface, pressed the way a player presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/engagement/engagement_ui.h"
#include "ads/engagement/rate_us_manager.h"
#include "ads/engagement/share_button.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_walk.h"
#include "platform/null/recording_share.h"
#include "tests/common/ui_scene.h"
#include "tests/ui/ui_fixture.h"
#include "widgets/toast.h"

namespace quorrel {
namespace {

// The rating panel and the share button are tested twice: as bare components with hand-made parts,
// and as BuildEngagementUi puts them on the game's interface. The bare tests call the components
// directly and read the results from preferences, lit stars and recorded requests. The interface
// tests go through clicks on named buttons. The platform is replaced at two points, a URL handler
// that notes the addresses opened and a RecordingShare that notes the requests, so nothing leaves
// the test.
constexpr const char* kStore = "https://quorrel.org/store/details?id=";
// The prefix above with the game's identifier added. The components are given the prefix alone and
// have to arrive at this full address.
constexpr const char* kStorePage = "https://quorrel.org/store/details?id=org.quorrel.game";

class RatingTest : public ::testing::Test {
 protected:
  RatingTest() {
    panel = &scene.Make("rating_panel", nullptr, {0, 0}, {100, 100});
    rate = &panel->AddComponent<RateUsManager>();
    rate->storePageAddress = kStore;
    // The order of the vector decides which star is which: index 0 is the first star. They start
    // switched off, so a lit one was lit by the test.
    for (int k = 1; k <= 5; ++k) {
      GameObject& star = scene.Make("lit", panel, {0, 0}, {10, 10});
      star.SetActive(false);
      rate->stars.push_back(&star);
    }
    // openSucceeds is read when an address is opened, so a test can make the opening fail after
    // the fixture is built.
    scene.engine().openUrlHandler = [this](const std::string& url) {
      opened.push_back(url);
      return openSucceeds;
    };
    // A count other than zero makes the reset to 0 visible in the tests that submit or close.
    prefs().SetInt("rateUsCounter", 10);
    scene.Step(1, 0.02f);
  }

  Prefs& prefs() { return scene.engine().prefs(); }
  // Which stars are lit, as "11100".
  std::string Lit() const {
    std::string lit;
    for (GameObject* star : rate->stars) lit += star->activeSelf() ? '1' : '0';
    return lit;
  }

  UIScene scene;
  GameObject* panel = nullptr;
  RateUsManager* rate = nullptr;
  std::vector<std::string> opened;
  bool openSucceeds = true;
};

TEST_F(RatingTest, SubmitWithoutAPickDoesNothing) {
  rate->OpenStoreURl();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(panel->activeSelf());
  // Without a pick the count stays at 10 and the panel stays open, so the press has no lasting
  // effect at all.
  EXPECT_EQ(prefs().GetInt("rateUsCounter"), 10);
  EXPECT_FALSE(prefs().HasKey("RatingSubmitted"));
}

TEST_F(RatingTest, AnyPickThenSubmitOpensTheStorePageOnceAndEndsThePrompting) {
  for (int stars : {1, 3, 5}) {
    SCOPED_TRACE(stars);
    opened.clear();
    prefs().SetInt("rateUsCounter", 10);
    prefs().DeleteKey("RatingSubmitted");
    panel->SetActive(true);
    rate->StarRated(stars);
    rate->OpenStoreURl();
    EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(prefs().GetInt("rateUsCounter", -1), 0);
    EXPECT_EQ(prefs().GetInt("RatingSubmitted"), 1);
    EXPECT_FALSE(rate->isStarSelected());
  }
}

TEST_F(RatingTest, AStorePageThatDoesNotOpenLeavesThePromptToComeBack) {
  openSucceeds = false;
  rate->StarRated(4);
  rate->OpenStoreURl();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(panel->activeSelf());
  // The count restarts even though the page failed to open. What differs from a successful submit
  // is RatingSubmitted, which is not set to 1.
  EXPECT_EQ(prefs().GetInt("rateUsCounter", -1), 0);
  EXPECT_EQ(prefs().GetInt("RatingSubmitted"), 0);
}

TEST_F(RatingTest, CloseAfterAPickRestartsTheCountAndForgetsThePick) {
  rate->StarRated(2);
  scene.Step(1, 0.15f);
  ASSERT_EQ(Lit(), "11000");
  rate->CloseRatePopup();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(prefs().GetInt("rateUsCounter", -1), 0);
  EXPECT_FALSE(prefs().HasKey("RatingSubmitted"));

  panel->SetActive(true);  // shown again later: the stars stay lit, but nothing counts as picked
  EXPECT_EQ(Lit(), "11000");
  rate->OpenStoreURl();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(RatingTest, StarsLightOneAfterAnotherEveryPointFifteenSeconds) {
  rate->StarRated(3);
  // The first star lights inside StarRated itself, before a frame has run.
  EXPECT_EQ(Lit(), "10000");
  scene.Step(1, 0.14f);
  EXPECT_EQ(Lit(), "10000");
  scene.Step(1, 0.02f);  // 0.16 s
  EXPECT_EQ(Lit(), "11000");
  // The second star lit at 0.16 s, so the third is due at 0.31 s: 0.29 s is too early and 0.33 s
  // is past it.
  scene.Step(1, 0.13f);  // 0.29 s
  EXPECT_EQ(Lit(), "11000");
  scene.Step(1, 0.04f);  // 0.33 s: 0.15 s after the frame that lit the second
  EXPECT_EQ(Lit(), "11100");
  // Ten more full waits light nothing further, so the sequence ends at the star picked.
  scene.Step(10, 0.15f);
  EXPECT_EQ(Lit(), "11100");
}

TEST_F(RatingTest, ASecondPickWhileTheFirstStillLightsLetsBothRun) {
  rate->StarRated(5);
  scene.Step(2, 0.15f);  // three lit so far
  ASSERT_EQ(Lit(), "11100");
  rate->StarRated(2);
  EXPECT_EQ(Lit(), "10000");
  scene.Step(1, 0.15f);
  EXPECT_EQ(Lit(), "11010");  // the second's star 2 and the first's star 4
  scene.Step(1, 0.15f);
  EXPECT_EQ(Lit(), "11011");
  EXPECT_TRUE(rate->isStarSelected());
}

class ShareTest : public ::testing::Test {
 protected:
  ShareTest() {
    GameObject& buttonObject = scene.Make("share_button", nullptr, {0, 0}, {64, 64});
    button = &buttonObject.AddComponent<Button>();
    toast = &Toast::Create(scene.Make("toast", nullptr, {0, -500}, {500, 60}), {}, {}, 22);
    sharer = &scene.scene().CreateObject("share").AddComponent<ShareButton>();
    sharer->shareButton = button;
    // The button works with the fixture's own RecordingShare through a plain pointer, so the tests
    // can read the requests and change the outcome between presses.
    sharer->share = &share;
    sharer->toast = toast;
    sharer->storePageAddress = kStore;
    scene.Step(1, 0.02f);
  }

  // Invokes the click event directly, so no pointer position or hit test is involved. The
  // interface tests below cover that path.
  void Press() { button->onClick.Invoke(); }

  UIScene scene;
  RecordingShare share;
  Button* button = nullptr;
  Toast* toast = nullptr;
  ShareButton* sharer = nullptr;
};

TEST_F(ShareTest, TheInvitationAndTheStorePageGoToTheShareAndTheToastSaysSo) {
  Press();
  // The request is there before a frame has run, so it is made within the press.
  ASSERT_EQ(share.requests.size(), 1u);
  EXPECT_EQ(
      share.requests[0].text,
      "Get Quorrel game from this link: https://quorrel.org/store/details?id=org.quorrel.game");
  EXPECT_EQ(share.requests[0].subject, "Play this fun game on your phone");
  EXPECT_EQ(share.requests[0].chooserTitle, "Share your high score");
  scene.Step(1, 0.02f);
  EXPECT_TRUE(toast->showing());
  EXPECT_EQ(toast->text(), "Link copied: paste it to a friend");
  // 200 frames of 0.02 s are four seconds, long enough for the toast to have gone.
  scene.Step(200, 0.02f);
  EXPECT_FALSE(toast->showing());
}

TEST_F(ShareTest, PressesWhileAShareIsInProgressAreIgnored) {
  Press();
  Press();  // the same frame
  EXPECT_EQ(share.requests.size(), 1u);

  scene.engine().Pause(true);  // a share sheet took the focus
  Press();
  scene.Step(5, 0.02f);
  Press();
  EXPECT_EQ(share.requests.size(), 1u);
  EXPECT_TRUE(sharer->isProcessing());

  scene.engine().Pause(false);
  scene.Step(1, 0.02f);
  EXPECT_FALSE(sharer->isProcessing());
  Press();
  EXPECT_EQ(share.requests.size(), 2u);
}

TEST_F(ShareTest, AShareThatFailsSaysSoAndCanBeTriedAgain) {
  share.outcome = ShareOutcome::Failed;
  Press();
  // No pause comes with this share, and two frames are enough for the button to accept the next
  // press.
  scene.Step(2, 0.02f);
  EXPECT_EQ(toast->text(), "The link could not be shared");
  share.outcome = ShareOutcome::CopiedToClipboard;
  Press();
  EXPECT_EQ(share.requests.size(), 2u);
}

// The rating panel and the share as the game builds them on its interface.
class EngagementUiTest : public testing::UiTest {
 protected:
  // Built with the same store prefix as the bare tests, so both can expect the same full address.
  // The frames that follow let the new components start before a test clicks.
  EngagementUiTest() {
    EngagementSettings settings;
    settings.storePageAddress = kStore;
    built = BuildEngagementUi(scene.scene(), ui, settings, &share);
    scene.engine().openUrlHandler = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    scene.Step(2);
  }

  RecordingShare share;
  EngagementUi built;
  std::vector<std::string> opened;
};

TEST_F(EngagementUiTest, TheRatingPanelTakesThePromptsPlaceAndItsButtonsWork) {
  // The popups' own panel pointer must now lead to the engagement panel, or the game would still
  // open the plain one.
  ASSERT_EQ(popups().ratingPanel, &built.rateUs->gameObject());
  popups().ratingPanel->SetActive(true);
  scene.Step(1);
  // Where the plain one was: over the scene fade of a level change, which it opens during.
  int index = 0, fadeAt = -1, panelAt = -1;
  // The walk numbers the objects in the order it visits them, and a higher number means drawn
  // later and so on top. Returning true lets it go on into the children.
  WalkUI(scene.scene(), [&](GameObject& object, const UINode&) {
    if (object.name() == "scene_fade") fadeAt = index;
    if (&object == popups().ratingPanel) panelAt = index;
    ++index;
    return true;
  });
  // -1 means the fade was not met in the walk, in which case the comparison below would prove
  // nothing.
  ASSERT_GE(fadeAt, 0);
  EXPECT_GT(panelAt, fadeAt);
  EXPECT_FALSE(Click("rating_submit_button"));  // not usable before a pick
  ASSERT_TRUE(Click("rating_star_3"));
  // Half a second covers the 0.3 s that three stars take to light.
  Seconds(0.5f);
  ASSERT_TRUE(Click("rating_submit_button"));
  EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
  EXPECT_FALSE(popups().ratingPanel->activeSelf());
  EXPECT_EQ(scene.engine().prefs().GetInt("RatingSubmitted"), 1);
}

TEST_F(EngagementUiTest, TheHomeScreensShareButtonSharesAndShowsTheToast) {
  ASSERT_TRUE(Click("share_button"));
  ASSERT_EQ(share.requests.size(), 1u);
  // The text is the fixed message followed directly by the full address, the same string the bare
  // share test spells out.
  EXPECT_EQ(share.requests[0].text, std::string(kShareMessage) + kStorePage);
  EXPECT_EQ(TextAt("Canvas/share_toast/label"), "Link copied: paste it to a friend");
  EXPECT_TRUE(built.toast->showing());
}

// The notice is drawn under the popups, so a popup's dimming layer covers it, and it tells the
// player when a link could not be opened (no browser, or the opener failed later).
TEST_F(EngagementUiTest, TheNoticeLiesUnderThePopupsAndSaysWhenALinkCannotOpen) {
  GameObject& toast = built.toast->gameObject();
  const GameObject* popupLayer = toast.parent()->Find("popups");
  ASSERT_NE(popupLayer, nullptr);
  EXPECT_LT(toast.GetSiblingIndex(), popupLayer->GetSiblingIndex())
      << "the toast is drawn above the popups' dimming layer";

  scene.engine().openUrlHandler = [](const std::string&) { return false; };
  EXPECT_FALSE(scene.engine().OpenURL(kStorePage));
  EXPECT_TRUE(built.toast->showing());
  EXPECT_EQ(built.toast->text(), "Could not open the link: no web browser answered.");
  Seconds(3);
  ASSERT_FALSE(built.toast->showing());
  scene.engine().ReportOpenUrlFailed(kStorePage);  // an opener that failed after it started
  EXPECT_TRUE(built.toast->showing());
}

}  // namespace
}  // namespace quorrel
