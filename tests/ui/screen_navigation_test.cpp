// The screen manager: start-up, the back stack, transitions and the back key's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "platform/log.h"
#include "tests/common/ui_scene.h"
#include "ui/popup_manager.h"
#include "ui/screen.h"
#include "ui/screen_back_button.h"
#include "ui/screen_manager.h"

namespace quorrel {
namespace {

// Four screens under a manager; transitions animate (a 0.3 s fade) unless told otherwise.
class Navigation : public ::testing::Test {
 protected:
  Navigation() {
    GameObject& root = scene.scene().CreateObject("screens");
    // Gives the screens a real width through their parent; the swipe test depends on it being 720.
    root.rectTransform().StretchToParent();
    // The order fixes the indexes used by S(): 0 is "main", 1 "bundles", 2 "pack_levels" and 3
    // "game".
    for (const char* id : {"main", "bundles", "pack_levels", "game"}) {
      GameObject& object = scene.scene().CreateObject(id, &root);
      Screen& screen = object.AddComponent<Screen>();
      screen.id = id;
      for (TransitionInfo* t : {&screen.showTransition, &screen.hideTransition}) {
        t->animate = true;
        t->animationDuration = 0.3f;
      }
      // Only the hide transition is recorded. The id is captured as a pointer, which stays valid
      // because it refers to a string literal.
      screen.hideTransition.onTransition.AddListener([this, id] { hideTransitions.push_back(id); });
      list.push_back(&screen);
    }
    // Built last, once every screen has its id and transitions.
    manager = &scene.scene().CreateObject("manager").AddComponent<ScreenManager>(list);
    manager->OnSwitchingScreens.AddListener([this](const std::string& from, const std::string& to) {
      switches.push_back(from + ">" + to);
    });
    scene.Step(1);
  }
  Screen& S(int i) { return *list[static_cast<std::size_t>(i)]; }
  // 30 frames are half a second, longer than the 0.3 s transitions.
  void Settle() { scene.Step(30); }

  UIScene scene;
  ScopedLogCapture capture;
  std::vector<Screen*> list;
  ScreenManager* manager = nullptr;
  std::vector<std::string> switches;
  std::vector<std::string> hideTransitions;
};

TEST_F(Navigation, StartsOnTheHomeScreenAtOnceWithAnEmptyBackStack) {
  EXPECT_EQ(manager->CurrentScreenId(), "main");
  EXPECT_TRUE(manager->backStack().empty());
  EXPECT_TRUE(S(0).IsVisible());
  // The other screens must be both transparent and closed to presses; an invisible screen that
  // still caught them would block the one underneath.
  for (int i = 1; i < 4; ++i) {
    EXPECT_FLOAT_EQ(S(i).Group().alpha, 0) << i;
    EXPECT_FALSE(S(i).Group().blocksRaycasts) << i;
  }
  EXPECT_TRUE(switches.empty()) << "the first screen replaces none";
}

TEST_F(Navigation, BackStackMovesLeaveTheDocumentedStacks) {
  struct Case {
    const char* name;
    std::vector<std::string> forward;  // Show(id) from "main"
    std::string then;  // "back", "backto:ID", "home", "again:ID" (Show(id, false, false))
    std::string current;
    std::vector<std::string> stack;
  };
  const std::vector<Case> cases = {
      {"BackTo an id on the stack",
       {"bundles", "pack_levels", "game"},
       "backto:bundles",
       "bundles",
       {"main"}},
      {"BackTo an id not on the stack", {"bundles", "pack_levels"}, "backto:nowhere", "main", {}},
      {"Back", {"bundles", "pack_levels"}, "back", "bundles", {"main"}},
      {"Home", {"bundles", "pack_levels", "game"}, "home", "main", {}},
      {"Show of the current id", {"bundles", "game", "game"}, "", "game", {"main", "bundles"}},
      {"Show of the current id with arguments",
       {"bundles", "game"},
       "again:game",
       "game",
       {"main", "bundles", "game"}},
  };
  for (const Case& c : cases) {
    // The rows share one manager. Home does nothing when "main" is already showing and then keeps
    // the stack, so the stack has to be cleared separately.
    manager->Home();
    manager->ClearBackStack();
    Settle();
    // The moves follow each other without a pause, so the stack has to be right even while earlier
    // transitions are still running.
    for (const std::string& id : c.forward) manager->Show(id);
    if (c.then == "back") manager->Back();
    if (c.then == "home") manager->Home();
    // An id that is not on the stack does not stop the search: the stack empties and the move ends
    // on "main".
    if (c.then.starts_with("backto:")) manager->BackTo(c.then.substr(7));
    // With these arguments the check for the current id is passed over. Showing "game" again from
    // "game" therefore pushes "game" itself, giving main, bundles, game, where a plain Show would
    // leave main, bundles.
    if (c.then.starts_with("again:")) manager->Show(c.then.substr(6), false, false);
    Settle();
    EXPECT_EQ(manager->CurrentScreenId(), c.current) << c.name;
    EXPECT_EQ(manager->backStack(), c.stack) << c.name;
    // Exactly the current screen is visible once the animations are over.
    for (Screen* s : list)
      EXPECT_EQ(s->IsVisible(), s->Id() == c.current) << c.name << " " << s->Id();
  }
}

TEST_F(Navigation, HomeWhileHomeDoesNothingEvenWithABackStack) {
  manager->Show("bundles");
  // Show always counts as a forward move, even to the home screen, so the stack becomes main,
  // bundles. Home then finds itself on "main" and must leave both entries alone.
  manager->Show("main");  // a forward move home: the bundles stay on the stack
  switches.clear();
  manager->Home();
  EXPECT_EQ(manager->backStack(), (std::vector<std::string>{"main", "bundles"}));
  EXPECT_TRUE(switches.empty());
}

TEST_F(Navigation, AnUnknownIdLogsBothErrorsAndChangesNothing) {
  manager->Show("bundles");
  switches.clear();
  manager->Show("nowhere");
  EXPECT_EQ(manager->CurrentScreenId(), "bundles");
  EXPECT_EQ(manager->backStack(), std::vector<std::string>{"main"});
  EXPECT_TRUE(switches.empty());
  // Two errors, one from the transition and one from the manager, in this order. The unknown id
  // must not reach the back stack, which still holds only "main".
  EXPECT_EQ(capture.sink().Texts(LogLevel::Error),
            (std::vector<std::string>{
                "[ScreenTransitionController] No Screen exists with the id nowhere",
                "[ScreenController] Could not find screen with the given screenId: nowhere"}));
}

TEST_F(Navigation, BackWithAnEmptyStackOnlyWarns) {
  manager->Back();
  EXPECT_EQ(manager->CurrentScreenId(), "main");
  EXPECT_TRUE(capture.sink().Contains(
      LogLevel::Warning, "[ScreenController] There is no screen on the back stack to go back to."));
}

TEST_F(Navigation, AnImmediateAnimatedHideStillRaisesItsTransitionAndHidesAtOnce) {
  manager->Show("bundles");
  // Drops the entry for "main", whose hide transition ran when the bundles were shown.
  hideTransitions.clear();
  // No frame has passed since Show, so the fade-in has only been started. The hide has to win over
  // it: the opacity is 0 at once, and the two frames further down must not bring the screen back.
  S(1).Hide(false, true);
  EXPECT_EQ(hideTransitions, std::vector<std::string>{"bundles"});
  EXPECT_FLOAT_EQ(S(1).Group().alpha, 0);
  EXPECT_FALSE(S(1).Group().interactable);
  scene.Step(2);
  EXPECT_FALSE(S(1).IsVisible()) << "the zero-length fade leaves it hidden";
}

TEST_F(Navigation, FadesRunHalfwayAndTheLeavingScreenEndsHidden) {
  manager->Show("bundles");
  scene.Step(9);  // 0.15 s of 0.3
  EXPECT_GT(S(1).Group().alpha, 0.5f) << "an EaseOut fade is past half at half time";
  EXPECT_LT(S(1).Group().alpha, 1.0f);
  EXPECT_LT(S(0).Group().alpha, 0.5f);
  EXPECT_TRUE(S(0).Group().blocksRaycasts) << "still visible while it fades";
  // 21 frames in all, just past the 18 of the fade; only now does the leaving screen stop taking
  // presses.
  scene.Step(12);
  EXPECT_FALSE(S(0).Group().blocksRaycasts);
  EXPECT_FLOAT_EQ(S(1).Group().alpha, 1);
}

TEST_F(Navigation, SwipesSlideForwardToTheLeftAndBackToTheRight) {
  // Both transitions are changed on every screen, because one move plays the hide of one screen
  // and the show of another.
  for (Screen* s : list) {
    for (TransitionInfo* t : {&s->showTransition, &s->hideTransition})
      t->animationType = TransitionInfo::Type::Swipe;
  }
  const float w = S(1).rectTransform().rect().width;
  ASSERT_FLOAT_EQ(w, 720);
  manager->Show("bundles");
  scene.Step(1);
  EXPECT_GT(S(1).rectTransform().anchoredPosition.x, 0) << "comes in from the right";
  EXPECT_LT(S(0).rectTransform().anchoredPosition.x, 0) << "leaves to the left";
  Settle();
  EXPECT_FLOAT_EQ(S(1).rectTransform().anchoredPosition.x, 0);
  // A screen that left rests one full width to the side, here -720, and not at 0, so it has to be
  // placed again when it returns.
  EXPECT_FLOAT_EQ(S(0).rectTransform().anchoredPosition.x, -w);
  // Going back mirrors the directions: "main" returns from -720 to 0 while the bundles move from 0
  // to 720.
  manager->Back();
  scene.Step(1);
  EXPECT_LT(S(0).rectTransform().anchoredPosition.x, 0) << "comes back from the left";
  EXPECT_GT(S(1).rectTransform().anchoredPosition.x, 0) << "leaves to the right";
  Settle();
  EXPECT_FLOAT_EQ(S(1).rectTransform().anchoredPosition.x, w);
  EXPECT_FALSE(S(1).IsVisible());
}

// A popup that may or may not be closed by the back key.
Popup& AddPopup(UIScene& scene, std::vector<PopupInfo>& infos, const std::string& id,
                bool backCloses) {
  GameObject& object = scene.scene().CreateObject(id);
  Popup& popup = object.AddComponent<Popup>();
  popup.animType = Popup::AnimType::Fade;
  popup.canAndroidBackClosePopup = backCloses;
  // Only collects the entry. The caller builds the PopupManager from the list afterwards, so all
  // popups have to be added before that.
  infos.push_back({id, &popup});
  return popup;
}

TEST_F(Navigation, TheBackKeyClosesAPopupFirstThenGoesBackThenQuitsAtHome) {
  std::vector<PopupInfo> infos;
  Popup& stuck = AddPopup(scene, infos, "stuck", false);
  Popup& closable = AddPopup(scene, infos, "closable", true);
  PopupManager& popups = scene.scene().CreateObject("popups").AddComponent<PopupManager>(infos);
  manager->Show("bundles");
  Settle();

  // A popup that may not close: the key is used up, nothing else happens.
  popups.Show("stuck");
  // Pressed while the popup is still opening. It has to stay in Showing, and the press must not
  // pass on to the screen below.
  scene.engine().input().PressBackKey();
  scene.Step(1);
  EXPECT_EQ(stuck.state(), Popup::State::Showing);
  EXPECT_EQ(manager->CurrentScreenId(), "bundles");
  EXPECT_FALSE(scene.engine().quitRequested());
  // The key cannot close this popup, so code does it; otherwise it would still be in front when
  // the next one is tried.
  stuck.Hide(true);
  Settle();

  // A popup that may close: it closes, the screen stays.
  popups.Show("closable");
  Settle();
  scene.engine().input().PressBackKey();
  scene.Step(1);
  EXPECT_EQ(closable.state(), Popup::State::Hidding);
  EXPECT_EQ(manager->CurrentScreenId(), "bundles");
  // Lets the popup finish closing, so that the next press meets none and reaches the screens.
  Settle();

  // No popup: back, then quit on the home screen.
  scene.engine().input().PressBackKey();
  scene.Step(1);
  // The current id changes with the move itself, before the fade is over, so a second press one
  // frame later already counts as pressed at home and quits.
  EXPECT_EQ(manager->CurrentScreenId(), "main");
  EXPECT_FALSE(scene.engine().quitRequested());
  scene.engine().input().PressBackKey();
  scene.Step(1);
  EXPECT_TRUE(scene.engine().quitRequested());
}

TEST_F(Navigation, TheBackButtonFadesInLeavingHomeAndOutReturning) {
  GameObject& object = scene.scene().CreateObject("back");
  ScreenBackButton& button = object.AddComponent<ScreenBackButton>();
  // Nothing here adds a CanvasGroup, so it has to come with the button, and it must start
  // transparent because the manager is on the home screen.
  CanvasGroup* group = object.GetComponent<CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  scene.Step(1);
  manager->Show("bundles");
  scene.Step(15);  // 0.25 s of 0.5
  EXPECT_GT(group->alpha, 0.5f);
  EXPECT_LT(group->alpha, 1);
  // 45 frames since the move, or 0.75 s, are more than the half-second fade; the 40 frames after
  // Home are about 0.67 s for the same reason.
  scene.Step(30);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  manager->Show("pack_levels");
  scene.Step(30);
  EXPECT_FLOAT_EQ(group->alpha, 1) << "a move between other screens leaves it";
  manager->Home();
  scene.Step(40);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  // The frame counts above rest on this default.
  EXPECT_FLOAT_EQ(button.fadeDuration, 0.5f);
}

}  // namespace
}  // namespace quorrel
