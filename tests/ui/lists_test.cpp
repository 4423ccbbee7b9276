// The bundle and pack lists, the purchase popup, the level list and the top bar, in the game's
// own interface over a small catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/currency_manager.h"
#include "game/game_event_manager.h"
#include "platform/resources.h"
#include "tests/ui/ui_fixture.h"
#include "ui/bundle_screen.h"
#include "ui/level_list_screen.h"
#include "ui/pack_list_item.h"
#include "ui/popup.h"
#include "ui/top_bar.h"
#include "widgets/progress_bar.h"

namespace quorrel {
namespace {

// Each test presses objects by name, lets time pass with Seconds and then reads the widgets
// directly. bundlesSelected and packsSelected grow over a whole test and are not emptied between
// steps, so an expected list holds everything announced since start-up, including the first
// "Alpha".
class Lists : public testing::UiTest {
 protected:
  // The cast is dereferenced unchecked, so the id must belong to a registered screen of exactly
  // this kind; a renamed id ends in a null dereference instead of a failed expectation. The same
  // holds for levels().
  BundleScreen& bundles() {
    return *dynamic_cast<BundleScreen*>(screens().GetScreenById("bundles"));
  }
  LevelListScreen& levels() {
    return *dynamic_cast<LevelListScreen*>(screens().GetScreenById("pack_levels"));
  }
  TopBar& bar() { return *ui.topBar; }
  std::string Header() { return bar().headerText->text(); }
  // The rows now shown, top to bottom.
  std::vector<PackListItem*> Rows() {
    // The active container changes with every bundle move, so the result goes stale: call this
    // again after a press. Inactive children are left out to keep the indexes equal to the visible
    // positions, Rows()[0] being the top row.
    std::vector<PackListItem*> rows;
    for (const auto& child : bundles().ActivePackListContainer()->gameObject().children()) {
      if (child->activeSelf()) rows.push_back(child->GetComponent<PackListItem>());
    }
    return rows;
  }
  // Needs the play button, so the home screen must be showing. A failed ASSERT in here returns
  // only from this helper and the calling test goes on; later failures may just follow from the
  // first one.
  void OpenBundles() {
    ASSERT_TRUE(Click("play_button"));
    Seconds(0.5f);
    ASSERT_EQ(screens().CurrentScreenId(), "bundles");
  }
};

// The start-up entry is checked before the bundle screen opens, and the final list has only two
// more entries for two presses, so opening the screen by itself announces nothing.
TEST_F(Lists, TheFirstBundleIsAnnouncedAtStartUpAndEveryChangeAfter) {
  EXPECT_EQ(bundlesSelected, std::vector<std::string>{"Alpha"});
  OpenBundles();
  ASSERT_TRUE(Click("bundle_right_button"));
  // Longer than the slide. A press during a slide is ignored, so with a shorter wait the left
  // press would be lost and the last "Alpha" would not arrive.
  Seconds(0.6f);
  ASSERT_TRUE(Click("bundle_left_button"));
  Seconds(0.6f);
  EXPECT_EQ(bundlesSelected, (std::vector<std::string>{"Alpha", "Beta", "Alpha"}));
}

// The catalogue has three bundles, Alpha, Beta and Gamma, at indexes 0 to 2. The test walks from
// one end to the other and checks that just the arrow pointing past the end is disabled.
TEST_F(Lists, TheArrowsStopAtTheEndsAndIgnorePressesDuringASlide) {
  OpenBundles();
  EXPECT_FALSE(bundles().leftBundleButton->interactable());
  EXPECT_FALSE(Click("bundle_left_button")) << "a disabled arrow is not pressable";
  EXPECT_TRUE(bundles().rightBundleButton->interactable());
  ASSERT_TRUE(Click("bundle_right_button"));
  Seconds(0.2f);
  EXPECT_TRUE(bundles().IsAnimatingContainers());
  // Calls the handler directly instead of clicking, so the handler's own check for a running slide
  // is what gets tested. The first press has already moved the index from 0 to 1; if this one
  // counted, it would be 2.
  bundles().OnRightButtonClicked();  // during the slide
  EXPECT_EQ(bundles().currentBundleIndex(), 1);
  // Together with the 0.2 s above this makes 0.6 s, enough for the slide to be over and the arrows
  // to work again.
  Seconds(0.4f);
  EXPECT_FALSE(bundles().IsAnimatingContainers());
  ASSERT_TRUE(Click("bundle_right_button"));
  Seconds(0.6f);
  EXPECT_EQ(bundles().currentBundleIndex(), 2);
  EXPECT_FALSE(bundles().rightBundleButton->interactable());
  EXPECT_TRUE(bundles().leftBundleButton->interactable());
  EXPECT_EQ(bundles().bundleText->text(), "Gamma");
}

// Two containers take turns: one shows the current rows while the other waits to be filled for the
// next bundle. Which one is active changes at the press, not at the end of the slide.
TEST_F(Lists, ARightPressSlidesTheOldListLeftAndTheNewInFromTheRight) {
  OpenBundles();
  // Both pointers are kept for the whole test, because ActivePackListContainer() answers
  // differently after each press. After the left press further down, before is the active
  // container again.
  RectTransform* before = bundles().ActivePackListContainer();
  bundles().OnRightButtonClicked();
  RectTransform* after = bundles().ActivePackListContainer();
  ASSERT_NE(before, after) << "the other container takes the new rows";
  Seconds(0.1f);
  EXPECT_LT(before->anchoredPosition.x, 0);
  EXPECT_GT(after->anchoredPosition.x, 0);
  Seconds(0.5f);
  // The old list comes to rest 720 units to the left, and the new one takes its place at 0.
  EXPECT_FLOAT_EQ(before->anchoredPosition.x, -720);
  EXPECT_FLOAT_EQ(after->anchoredPosition.x, 0);
  // Read from the container that is now active: Beta has two packs and the first of them is
  // "Long". Rows left in the other container must not be counted.
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[0]->nameText->text(), "Long");
  bundles().OnLeftButtonClicked();
  Seconds(0.1f);
  // The roles swap: after now leaves to the right while before returns from the left, so its x is
  // still negative on the way to 0.
  EXPECT_GT(after->anchoredPosition.x, 0) << "a left press moves the other way";
  EXPECT_LT(before->anchoredPosition.x, 0);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(before->anchoredPosition.x, 0);
}

TEST_F(Lists, PackRowsShowProgressOrTheirLock) {
  // The second argument is a zero-based level index and is included: 2 completes levels 0, 1 and
  // 2. That gives "3 / 20" and a bar at 3 / 20 = 0.15.
  CompleteUpTo("a1", 2);  // 3 of 20 completed
  // Both balances stay below their price, 3 of 5 stars and 50 of 500 coins, so the second and
  // third rows remain locked and show what is missing.
  services.currencyManager->Give("stars", 3);
  services.currencyManager->Give("coins", 50);
  OpenBundles();
  const std::vector<PackListItem*> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->nameText->text(), "First");
  EXPECT_EQ(rows[0]->descriptionText->text(), "First levels");
  EXPECT_EQ(rows[0]->progressText->text(), "3 / 20");
  EXPECT_FLOAT_EQ(rows[0]->progressBarContainer->progress(), 0.15f);
  EXPECT_FALSE(rows[0]->lockedContainer->activeSelf());
  // Locked behind stars: the stars panel with what the player has and needs, no progress.
  EXPECT_TRUE(rows[1]->lockedContainer->activeSelf());
  EXPECT_TRUE(rows[1]->starsLockedContainer->activeSelf());
  EXPECT_FALSE(rows[1]->coinsLockedContainer->activeSelf());
  EXPECT_FALSE(rows[1]->progressBarContainer->gameObject().activeSelf());
  EXPECT_EQ(rows[1]->starsUnlockAmountText->text(), "3 / 5");
  // Behind coins.
  EXPECT_TRUE(rows[2]->coinsLockedContainer->activeSelf());
  EXPECT_EQ(rows[2]->coinsUnlockAmountText->text(), "50 / 500");

  // The figures follow the balance each time the list is shown.
  services.currencyManager->Give("stars", 1);
  // Leaves the screen and opens it again, since showing the list is what must refresh the figures.
  // One star more turns "3 / 5" into "4 / 5", still short of opening the pack.
  ASSERT_TRUE(Click("back_button"));
  Seconds(0.5f);
  OpenBundles();
  EXPECT_EQ(Rows()[1]->starsUnlockAmountText->text(), "4 / 5");
}

TEST_F(Lists, AStarLockedPackExplainsTheStarsNeeded) {
  services.currencyManager->Give("stars", 2);
  OpenBundles();
  // A row is pressed by the name of its pack. A locked row still takes the press; it answers with
  // a popup instead of opening the level list.
  ASSERT_TRUE(Click("Starry"));
  ASSERT_EQ(popups().activePopups().size(), 1u);
  EXPECT_EQ(popups().activePopups()[0]->popupId, "not_enough_stars");
  EXPECT_EQ(TextAt("Canvas/popups/not_enough_stars_popup/card/message"),
            "Starry opens at 5 stars: you have 2.\nEvery level solved for the first time gives "
            "one.");
  EXPECT_EQ(screens().CurrentScreenId(), "bundles");
  // A refused pack must not be announced as selected, or listeners would act on a pack the player
  // cannot enter.
  EXPECT_TRUE(packsSelected.empty());
}

// Four offers in a row share one balance, so their order matters. Coins run 0 (cancelled), 120
// (too few), 500 then 499 (one spent behind the popup), and 500 again (bought, leaving 0).
// Changing one amount shifts all the later ones.
TEST_F(Lists, ACoinLockedPackIsOfferedAndBoughtOrCancelled) {
  OpenBundles();
  ASSERT_TRUE(Click("Golden"));
  ASSERT_EQ(popups().activePopups().size(), 1u);
  EXPECT_EQ(popups().activePopups()[0]->popupId, "purchase_pack");
  EXPECT_EQ(TextAt("Canvas/popups/purchase_pack_popup/card/message"),
            "Unlock pack Alpha - Golden for:");
  EXPECT_EQ(TextAt("Canvas/popups/purchase_pack_popup/card/price/amount"), "x 500");
  // Gives the popup time to finish opening before its button is pressed.
  Seconds(0.4f);

  // Cancelled: nothing changes.
  ASSERT_TRUE(Click("cancel_button"));
  Seconds(0.4f);
  EXPECT_TRUE(game().IsPackLocked(Pack("a3")));
  EXPECT_TRUE(popups().activePopups().empty());

  // Short of coins: the popup says what the player has of the price, and Unlock cannot be
  // pressed.
  services.currencyManager->Give("coins", 120);
  ASSERT_TRUE(Click("Golden"));
  Seconds(0.4f);
  EXPECT_EQ(TextAt("Canvas/popups/purchase_pack_popup/card/balance"), "You have 120 / 500 coins");
  // The pointer is used again after the popup has been closed and reopened, which relies on the
  // popup being one lasting object that is shown and hidden, not created for each offer.
  GameObject* unlockObject =
      scene.scene().Find("Canvas/popups/purchase_pack_popup/card/unlock_button");
  ASSERT_NE(unlockObject, nullptr);
  EXPECT_FALSE(unlockObject->GetComponent<Button>()->IsInteractable());
  // The result of the click is not checked, because what counts is the state afterwards: the same
  // popup still open, the pack locked and all 120 coins kept.
  Click("unlock_button");
  Seconds(0.4f);
  ASSERT_EQ(popups().activePopups().size(), 1u);
  EXPECT_EQ(popups().activePopups()[0]->popupId, "purchase_pack");
  EXPECT_TRUE(game().IsPackLocked(Pack("a3")));
  EXPECT_EQ(services.currencyManager->GetAmount("coins"), 120);
  ASSERT_TRUE(Click("cancel_button"));
  Seconds(0.4f);

  // Coins that went between the offer and the press: "not_enough_coins", still locked.
  services.currencyManager->Give("coins", 380);
  ASSERT_TRUE(Click("Golden"));
  Seconds(0.4f);
  EXPECT_EQ(TextAt("Canvas/popups/purchase_pack_popup/card/balance"), "You have 500 coins");
  EXPECT_TRUE(unlockObject->GetComponent<Button>()->IsInteractable());
  // Spends a coin while the offer is open, taking 500 down to 499. The button was enabled for the
  // old balance and still accepts the press, so the purchase itself has to compare the balance
  // with the price again.
  ASSERT_TRUE(services.currencyManager->TrySpend("coins", 1));
  ASSERT_TRUE(Click("unlock_button"));
  // The offer has already left the active list although no time has passed for its closing, so
  // "not_enough_coins" is the single entry.
  ASSERT_EQ(popups().activePopups().size(), 1u);
  EXPECT_EQ(popups().activePopups()[0]->popupId, "not_enough_coins");
  EXPECT_TRUE(game().IsPackLocked(Pack("a3")));
  Seconds(0.4f);
  ASSERT_TRUE(Click("ok_button"));
  Seconds(0.4f);

  // With enough coins: paid, opened, announced, and the level list shows it.
  services.currencyManager->Give("coins", 1);
  ASSERT_TRUE(Click("Golden"));
  Seconds(0.4f);
  ASSERT_TRUE(Click("unlock_button"));
  // No wait stands between the press and these checks: unlocking, payment, the announcement and
  // the change of screen must all be done by the time the click returns. Waiting here would hide a
  // purchase that depended on an animation.
  EXPECT_FALSE(game().IsPackLocked(Pack("a3")));
  EXPECT_EQ(services.currencyManager->GetAmount("coins"), 0);
  EXPECT_EQ(packsSelected, std::vector<std::string>{"a3"});
  EXPECT_EQ(screens().CurrentScreenId(), "pack_levels");
  EXPECT_EQ(levels().packNameText->text(), "Golden");
  EXPECT_FALSE(Rows()[2]->lockedContainer->activeSelf()) << "the row shows the pack unlocked";
}

TEST_F(Lists, TheLevelListBindsOnlyTheRowsInViewAndMarksLevels) {
  // Completes just level index 0, which gives the first three items one look each: index 0
  // completed, index 1 playable as the next in turn, index 2 locked.
  CompleteUpTo("b1", 0);
  // Chosen before the screen opens, so the list comes up on Beta and there is no slide to wait
  // for.
  bundles().SetBundleIndex(1);
  OpenBundles();
  ASSERT_TRUE(Click("Long"));
  Seconds(0.5f);
  ASSERT_EQ(screens().CurrentScreenId(), "pack_levels");
  LevelListScreen::ListHandler& list = *levels().levelListHandler;
  // The data holds all 60 levels, while items exist only for the slots in view. The lower bound of
  // 35 is seven full rows of five; anything from there up to 59 passes, which leaves room for
  // partly visible rows.
  EXPECT_EQ(list.dataObjects().size(), 60u);
  EXPECT_LT(list.BoundCount(), 60u) << "rows only for the slots in view";
  EXPECT_GE(list.BoundCount(), 35u) << "seven rows of five fill the view";
  // On the first showing every item made is also in use, so none was created and then thrown away.
  EXPECT_EQ(list.RowsMade(), list.BoundCount());
  ASSERT_NE(list.ItemAt(0), nullptr);
  EXPECT_EQ(list.ItemAt(0)->levelNumberText->text(), "1");
  EXPECT_EQ(list.ItemAt(0)->look(), LevelListItem::Look::Completed);
  EXPECT_EQ(list.ItemAt(1)->look(), LevelListItem::Look::Playable);
  EXPECT_EQ(list.ItemAt(2)->look(), LevelListItem::Look::Locked);
  EXPECT_TRUE(list.ItemAt(2)->lockedIcon->activeSelf());
  EXPECT_FALSE(list.ItemAt(2)->playIcon->activeSelf());

  // A locked level does nothing; a playable one starts.
  ASSERT_TRUE(Click("3"));
  Seconds(0.5f);
  EXPECT_EQ(screens().CurrentScreenId(), "pack_levels");
  ASSERT_TRUE(Click("2"));
  Seconds(0.5f);
  EXPECT_EQ(screens().CurrentScreenId(), "game");
  // LevelIndex counts from zero, so the item labelled "2" starts index 1.
  EXPECT_EQ(game().ActiveLevelData()->LevelIndex(), 1);
}

TEST_F(Lists, ALevelTheGameCannotPlayShowsSoAndCannotBePressed) {
  CompleteUpTo("a1", 0);  // level 2 is the one to play next
  PackInfo& pack = Pack("a1");
  // Points the second level at a missing file. CreateLevelDatas must run after the change, and
  // before the list is opened, so that the list is filled from level data built on the new path.
  pack.levelFiles[1] = MakeContentResource(resources::ContentFolder(), "levels/no_such_level.json");
  pack.CreateLevelDatas();
  OpenBundles();
  ASSERT_TRUE(Click("First"));
  Seconds(0.5f);
  LevelListItem& item = *levels().levelListHandler->ItemAt(1);
  // With level 0 completed this item would otherwise be playable, so the check also shows that
  // Broken takes precedence over Playable.
  EXPECT_EQ(item.look(), LevelListItem::Look::Broken);
  EXPECT_TRUE(item.brokenIcon->activeSelf());
  EXPECT_FALSE(item.playIcon->activeSelf());
  EXPECT_FALSE(item.gameObject().GetComponent<Button>()->interactable());
  EXPECT_FALSE(Click("2")) << "nothing to press";
  EXPECT_EQ(screens().CurrentScreenId(), "pack_levels");
  EXPECT_NE(pack.LevelDatas()[1]->ParseError().find("no_such_level.json"), std::string::npos)
      << "the reason names the missing file: " << pack.LevelDatas()[1]->ParseError();
}

TEST_F(Lists, ACompletedLevelLooksCompletedEvenWhereItWouldCountAsLocked) {
  // Completed entries run past the lock rule when levels were solved out of order (a development
  // switch).
  CompleteUpTo("a1", 5);
  // Index 5 is the last level CompleteUpTo has marked. The game is asked first, so that a failure
  // further down points to the item's look and not to the saved progress.
  LevelData& level = *Pack("a1").LevelDatas()[5];
  ASSERT_TRUE(game().IsLevelCompleted(level));
  OpenBundles();
  ASSERT_TRUE(Click("First"));
  Seconds(0.5f);
  EXPECT_EQ(levels().levelListHandler->ItemAt(5)->look(), LevelListItem::Look::Completed);
}

TEST_F(Lists, ChoosingAnotherPackRebuildsFromTheTopAndTheSameOneKeepsTheList) {
  PackInfo& a = Pack("b1");
  PackInfo& b = Pack("b2");
  auto select = [&](PackInfo& pack) {
    // Sends the event alone, without opening a screen, so the list has to react to the event and
    // not to being shown.
    services.gameEventManager->SendEvent("PackSelected", {EventArg(pack)});
  };
  select(a);
  LevelListScreen::ListHandler& list = *levels().levelListHandler;
  levels().levelListContainer->anchoredPosition.y = 300;  // scrolled down
  // Run by hand because no frame passes in this test: the list has to bind the items for the new
  // scroll position before the set-up count is read.
  list.Update();
  // An item counts how often it was set up. An unchanged count after choosing the same pack proves
  // the item was left alone and not filled again with equal data.
  const int setups = list.ItemAt(12)->setupCount();
  select(a);
  EXPECT_FLOAT_EQ(levels().levelListContainer->anchoredPosition.y, 300)
      << "the same pack keeps its place";
  EXPECT_EQ(list.ItemAt(12)->setupCount(), setups);
  select(b);
  // The position must return to 0 here: b2 has just two levels, and a list still scrolled by 300
  // could leave both out of view.
  EXPECT_FLOAT_EQ(levels().levelListContainer->anchoredPosition.y, 0);
  EXPECT_EQ(list.dataObjects().size(), 2u);
  EXPECT_EQ(list.BoundCount(), 2u);
  // Only the pack shown last keeps its place. Going from b1 to b2 and back forgets the 300, and b1
  // is built again with its 60 levels.
  select(a);
  EXPECT_FLOAT_EQ(levels().levelListContainer->anchoredPosition.y, 0)
      << "back to A starts at the top";
  EXPECT_EQ(list.dataObjects().size(), 60u);
  EXPECT_EQ(levels().packNameText->text(), "Long");
}

TEST_F(Lists, ReturningFromALevelUpdatesItsMarkWithoutRebuilding) {
  OpenBundles();
  ASSERT_TRUE(Click("First"));
  Seconds(0.5f);
  ASSERT_TRUE(Click("1"));
  Seconds(0.5f);
  ASSERT_EQ(screens().CurrentScreenId(), "game");
  // Marks the level complete through the game directly, so no puzzle has to be solved and no
  // completion popup has to be closed on the way back.
  game().SetLevelComplete(*game().ActiveLevelData());
  // Taken before going back: an equal number afterwards means the existing items changed their
  // look in place, the first to completed and the second from locked to playable.
  const std::size_t made = levels().levelListHandler->RowsMade();
  ASSERT_TRUE(Click("back_button"));
  Seconds(0.5f);
  EXPECT_EQ(screens().CurrentScreenId(), "pack_levels");
  EXPECT_EQ(levels().levelListHandler->ItemAt(0)->look(), LevelListItem::Look::Completed);
  EXPECT_EQ(levels().levelListHandler->ItemAt(1)->look(), LevelListItem::Look::Playable);
  EXPECT_EQ(levels().levelListHandler->RowsMade(), made);
}

TEST_F(Lists, TheTopBarFollowsTheScreensAndTheStartedLevel) {
  CanvasGroup& back = *bar().backButton;
  EXPECT_FLOAT_EQ(back.alpha, 0);
  EXPECT_EQ(Header(), "");
  OpenBundles();
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(back.alpha, 1);
  EXPECT_EQ(Header(), "BUNDLES");
  ASSERT_TRUE(Click("First"));
  // Leaves time for the header to fade out, change its text and fade in again.
  Seconds(1.1f);
  EXPECT_EQ(Header(), "Alpha") << "the selected bundle's name";
  // Level index 4 from the list: swapped to "LEVEL 5" half a second in.
  CompleteUpTo("a1", 3);
  game().StartLevel(Pack("a1"), *Pack("a1").LevelDatas()[4]);
  // The two waits straddle the change of text: at 0.25 s the old text is still fading out, at 0.75
  // s the new one is in place.
  Seconds(0.25f);
  EXPECT_EQ(Header(), "Alpha") << "still fading out";
  Seconds(0.5f);
  EXPECT_EQ(Header(), "LEVEL 5");
  // Lets the fade-in end, so that the full opacity checked after NextLevel is not disturbed by the
  // earlier change.
  Seconds(0.5f);
  // The next level from the game screen: at once.
  game().NextLevel();
  EXPECT_EQ(Header(), "LEVEL 6");
  EXPECT_FLOAT_EQ(bar().headerText->color().a, 1);
  // Home: the button fades out and the header empties.
  screens().Home();
  // Caught in the middle of the fade, so a button that vanished at once would fail here.
  Seconds(0.2f);
  EXPECT_GT(back.alpha, 0);
  EXPECT_LT(back.alpha, 1);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(back.alpha, 0);
  EXPECT_EQ(Header(), "");
}

// Walks the whole back stack from the deepest screen. Each press removes one screen, and a press
// quits only once home is reached and nothing is left to go back to.
TEST_F(Lists, TheBackKeyLeavesEveryScreenAndQuitsAtHome) {
  OpenBundles();
  ASSERT_TRUE(Click("First"));
  Seconds(0.5f);
  ASSERT_TRUE(Click("1"));
  Seconds(0.5f);
  for (const char* expected : {"pack_levels", "bundles", "main"}) {
    scene.engine().input().PressBackKey();
    Seconds(0.5f);
    EXPECT_EQ(screens().CurrentScreenId(), expected);
  }
  EXPECT_FALSE(scene.engine().quitRequested());
  scene.engine().input().PressBackKey();
  // One frame is enough, since quitting waits for no transition.
  scene.Step(1);
  EXPECT_TRUE(scene.engine().quitRequested());
}

// The panels shown outside the popup manager take the back key as popups do: the leaderboard,
// the update and the rating panels close (the rating panel as Maybe later does), the offline
// notice must be answered and stays; none of them lets the key go back or quit underneath.
TEST_F(Lists, TheBackKeyClosesAShownPanelInsteadOfLeavingTheScreen) {
  struct Case {
    const char* what;
    GameObject* panel;
    bool closes;
  };
  const Case cases[] = {{"leaderboard", ui.leaderboardPanel, true},
                        {"update", ui.updatePanel, true},
                        {"rating", ui.ratingPanel, true},
                        {"offline", ui.offlinePanel, false}};
  // Both places are needed because a key that slips past the panel does different harm: at home it
  // would quit, on the bundles it would go back to the main screen.
  for (const bool atHome : {true, false}) {
    if (!atHome) OpenBundles();
    const std::string screen = screens().CurrentScreenId();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (atHome ? " at home" : " on the bundles"));
      ASSERT_NE(c.panel, nullptr);
      // Starts from a count that is not zero, so the reset by the rating panel can be seen. The
      // read below defaults to -1, which tells a stored 0 from a key that was removed.
      scene.engine().prefs().SetInt(Popup::kRateUsCounterKey, 10);
      c.panel->SetActive(true);
      Seconds(0.4f);
      scene.engine().input().PressBackKey();
      Seconds(0.5f);
      EXPECT_EQ(c.panel->activeSelf(), !c.closes);
      EXPECT_EQ(screens().CurrentScreenId(), screen);
      EXPECT_FALSE(scene.engine().quitRequested());
      if (c.panel == ui.ratingPanel) {
        EXPECT_EQ(scene.engine().prefs().GetInt(Popup::kRateUsCounterKey, -1), 0)
            << "as Maybe later: the count starts afresh";
      }
      // The offline notice is still open at this point. Left active, it would take the back key
      // meant for the next round or for the final press.
      c.panel->SetActive(false);
      Seconds(0.1f);
    }
  }
  // With no panel shown the key goes back again.
  scene.engine().input().PressBackKey();
  Seconds(0.5f);
  EXPECT_EQ(screens().CurrentScreenId(), "main");
}

}  // namespace
}  // namespace quorrel
