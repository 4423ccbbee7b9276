// The keyboard's focus: where it starts, how the keys move it in reading order, which controls
// and which scope it may reach, and how the pointer hides its ring.
#include "engine/ui/focus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/common/ui_scene.h"

namespace quorrel {
namespace {

// Each test starts from a canvas with one full-size screen and six buttons on it. The raw pointers
// lead to objects held by the scene in ui, and a click on a button shows up as its name in
// pressed.
class FocusTest : public ::testing::Test {
 protected:
  FocusTest() {
    canvas = &ui.scene().CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    screen = &Cover("screen");
    screenScope = &screen->AddComponent<FocusScope>();
    // Three rows: a b c / d e / f, in no particular order of making.
    for (const auto& [name, at] :
         std::vector<std::pair<std::string, Vector2>>{{"e", {150, 100}},
                                                      {"a", {-200, 300}},
                                                      {"f", {100, -100}},
                                                      {"c", {200, 300}},
                                                      {"b", {0, 300}},
                                                      {"d", {-150, 100}}}) {
      MakeButton(name, *screen, at);
    }
    // In reading order e comes fifth, so a first focus on e can only come from this call and not
    // from falling back to the first control.
    screenScope->AddMain(*buttons["e"]);
  }

  // Covers are siblings under the canvas and later siblings are drawn on top, so the order of
  // calls decides which one is topmost.
  GameObject& Cover(const std::string& name) {
    GameObject& o = ui.scene().CreateObject(name, canvas);
    o.rectTransform().StretchToParent();
    return o;
  }
  // The listener keeps its own copy of the name, because the argument may be a temporary such as
  // "row3" that is gone by the time of a click. Names must differ within a test, or the later
  // button replaces the earlier one in the map.
  Button& MakeButton(const std::string& name, GameObject& parent, Vector2 at) {
    GameObject& o = ui.Make(name, &parent, at, {120, 80});
    o.AddComponent<Image>();
    Button& button = o.AddComponent<Button>();
    button.onClick.AddListener([this, name] { pressed.push_back(name); });
    buttons[name] = &button;
    return button;
  }
  // The navigator last, so its ring is drawn over everything.
  FocusNavigator& Navigator() {
    // Made at the first call and kept, so a test must build its popups before calling this; a
    // cover made afterwards would be drawn over the ring.
    if (navigator == nullptr) navigator = &Cover("focus_ring").AddComponent<FocusNavigator>();
    return *navigator;
  }
  // Steps one frame after queuing the key, so the caller can check the outcome straight away.
  // Navigator() has to be called first, or there is nothing to move the focus.
  void Key(const std::string& name, bool shift = false) {
    ui.engine().input().PressKey(KeyPress{name, false, shift});
    ui.Step();
  }
  std::string Focused() {
    Selectable* f = Navigator().focused();
    return Navigator().ringShown() && f != nullptr ? f->gameObject().name() : "<none>";
  }

  UIScene ui;
  GameObject* canvas = nullptr;
  GameObject* screen = nullptr;
  FocusScope* screenScope = nullptr;
  FocusNavigator* navigator = nullptr;
  std::map<std::string, Button*> buttons;
  std::vector<std::string> pressed;
};

TEST_F(FocusTest, TheFirstKeyShowsTheRingOnTheMainControlAndTheKeysMoveItInReadingOrder) {
  Navigator();
  ui.Step();
  EXPECT_EQ(Focused(), "<none>") << "no ring before a key";
  Key("Tab");
  EXPECT_EQ(Focused(), "e") << "the first key only shows where the focus is";

  struct Step {
    const char* key;
    bool shift;
    const char* focused;
  };
  // Each step starts where the one before ended, so the rows cannot be reordered. Up from f (x
  // 100) picks e (150), 50 away, over d (-150), 250 away. Left and Right follow reading order
  // without wrapping, which is why Right from e drops to f in the next row.
  const Step steps[] = {
      {"Tab", false, "f"},  {"Tab", false, "a"},  // wraps to the first
      {"Tab", true, "f"},                         // Shift+Tab wraps back
      {"Up", false, "e"},                         // the row above, nearest across
      {"Up", false, "c"},   {"Up", false, "c"},   // no row above the first
      {"Left", false, "b"}, {"Left", false, "a"},  {"Left", false, "a"},  // stops at the first
      {"Down", false, "d"}, {"Right", false, "e"}, {"Right", false, "f"}, {"Right", false, "f"},
  };
  for (const Step& s : steps) {
    Key(s.key, s.shift);
    EXPECT_EQ(Focused(), s.focused) << (s.shift ? "Shift+" : "") << s.key;
  }
  EXPECT_TRUE(pressed.empty());
  Key("Return");
  Key("Space");
  EXPECT_EQ(pressed, (std::vector<std::string>{"f", "f"}));
}

TEST_F(FocusTest, PointerUseHidesTheRingAndTheKeyThatBringsItBackOnlyShowsIt) {
  Navigator();
  Key("Tab");
  Key("Tab");
  ASSERT_EQ(Focused(), "f");
  ui.events().PointerMove(-1, {10, 10});  // a mouse passing over, no button held
  ui.Step();
  EXPECT_FALSE(Navigator().ringShown());
  // The focus stayed on f while the ring was hidden, so this Return only brings the ring back
  // there and the next one presses.
  Key("Return");
  EXPECT_EQ(Focused(), "f");
  EXPECT_TRUE(pressed.empty()) << "a press the player could not see the target of";
  Key("Return");
  EXPECT_EQ(pressed, (std::vector<std::string>{"f"}));
}

TEST_F(FocusTest, TheTopmostUsableScopeHasTheKeysAndTheOneBelowKeepsItsFocus) {
  GameObject& popup = Cover("popup");
  FocusScope& popupScope = popup.AddComponent<FocusScope>();
  // Placed above ok (y 500 against -400), so close is first in the popup's reading order and ok is
  // last; Tab from ok therefore wraps to close.
  MakeButton("close", popup, {250, 500});
  popupScope.AddMain(MakeButton("ok", popup, {0, -400}));
  CanvasGroup& popupGroup = popup.AddComponent<CanvasGroup>();
  popupGroup.interactable = false;  // still opening
  // Switched off before the navigator's first key, so that the two Tabs below act on the screen
  // and leave its focus on f.
  popup.SetActive(false);
  Navigator();
  Key("Tab");
  Key("Tab");
  ASSERT_EQ(Focused(), "f");

  popup.SetActive(true);
  Key("Return");
  EXPECT_EQ(Focused(), "<none>") << "a popup still opening has the keys, and nothing to press";
  EXPECT_TRUE(pressed.empty()) << "a key reached the screen under the popup";
  popupGroup.interactable = true;
  ui.Step();
  EXPECT_EQ(Focused(), "ok") << "the popup's main control, not the first in reading order";
  Key("Tab");
  EXPECT_EQ(Focused(), "close") << "the screen's controls are not the popup's";
  Key("Return");
  EXPECT_EQ(pressed, (std::vector<std::string>{"close"}));

  // The popup is left with its focus on close. Showing it again gives ok, so a scope that was
  // switched off forgets its place, while the covered screen kept f.
  popup.SetActive(false);
  ui.Step();
  EXPECT_EQ(Focused(), "f") << "back where it was on the screen";
  // Shown again, the popup starts afresh on its main control.
  popup.SetActive(true);
  ui.Step();
  EXPECT_EQ(Focused(), "ok");
}

TEST_F(FocusTest, ControlsThatCannotBeUsedOrSeenAreSkipped) {
  buttons["b"]->SetInteractable(false);
  buttons["c"]->gameObject().SetActive(false);
  buttons["d"]->gameObject().AddComponent<CanvasGroup>().alpha = 0;
  // e lies outside the clip of a mask over the left half.
  GameObject& clip = ui.Make("clip", screen, {-180, 0}, {360, 1280});
  clip.AddComponent<RectMask2D>();
  // Passing true keeps e where it is on screen. Were its offset of 150 kept instead, it would land
  // at -30 and reach into the clip.
  buttons["e"]->rectTransform().SetParent(&clip, true);
  Navigator();
  Key("Tab");
  std::vector<std::string> seen{Focused()};
  // Four keys go round the two remaining controls twice, so a skipped control turning up anywhere
  // in the cycle would show.
  for (int i = 0; i < 3; ++i) {
    Key("Tab");
    seen.push_back(Focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "f", "a", "f"}))
      << "the main control cannot be reached, so the focus starts on the first";
}

// Rows of a list scrolled out of view are reached too: the list scrolls to show the focused one.
TEST_F(FocusTest, AListScrollsTheFocusedRowIntoView) {
  // Leaves the rows as the only controls to reach; e, the main control from the constructor, can
  // no longer take the first key.
  for (auto& [name, button] : buttons) button->gameObject().SetActive(false);
  GameObject& list = ui.Make("list", screen, {0, 0}, {400, 300});
  list.AddComponent<Image>();
  list.AddComponent<RectMask2D>();
  GameObject& content = ui.Make("content", &list, {0, 0}, {400, 900});
  // With pivot and anchors at the top edge, the content starts level with the list's top and its
  // lower 600 units hang out of view.
  content.rectTransform().pivot = {0.5f, 1};
  content.rectTransform().anchorMin = content.rectTransform().anchorMax = {0.5f, 1};
  ScrollRect& scroll = list.AddComponent<ScrollRect>();
  scroll.content = &content.rectTransform();
  for (int i = 0; i < 9; ++i) {
    // Rows are 80 high and 100 apart. Row 2 spans 210..290 below the top and fits in the 300 high
    // list; row 3, at 310..390, is the first that needs a scroll.
    RectTransform& row =
        MakeButton("row" + std::to_string(i), content, {0, -50.0f - 100 * i}).rectTransform();
    row.anchorMin = row.anchorMax = {0.5f, 1};  // from the content's top
  }
  screenScope->AddMain(*buttons["row0"]);
  Navigator();
  Key("Tab");
  ASSERT_EQ(Focused(), "row0");
  const Rect view = list.rectTransform().WorldBounds();
  for (int i = 1; i < 9; ++i) {
    Key("Down");
    ASSERT_EQ(Focused(), "row" + std::to_string(i)) << "a row below the fold";
    // Measured anew after each key, since scrolling moves the rows while the list's own bounds
    // stay put. Key() runs a single frame, so the row has to be in view by the end of it.
    const Rect row = buttons[Focused()]->rectTransform().WorldBounds();
    EXPECT_GE(row.yMin(), view.yMin() - 0.01f) << Focused() << " is not scrolled into view";
    EXPECT_LE(row.yMax(), view.yMax() + 0.01f) << Focused();
  }
  Key("Tab");  // round to the first, at the top again
  EXPECT_EQ(Focused(), "row0");
  EXPECT_LE(buttons["row0"]->rectTransform().WorldBounds().yMax(), view.yMax() + 0.01f);
  EXPECT_GE(buttons["row0"]->rectTransform().WorldBounds().yMin(), view.yMin() - 0.01f);
}

TEST_F(FocusTest, TheRingLiesJustOutsideTheFocusedControl) {
  Navigator();
  Key("Tab");
  ASSERT_TRUE(Navigator().ringShown());
  const Vector2 centre = buttons["e"]->rectTransform().position();
  // The ring reaches this far beyond the control on each side, hence twice this on top of the 120
  // by 80 that MakeButton gives, with the centre unchanged.
  const float out = FocusNavigator::kRingGap + FocusNavigator::kRingWidth;
  const Rect ring = Navigator().ringRect();
  EXPECT_NEAR(ring.width, 120 + 2 * out, 0.01f);
  EXPECT_NEAR(ring.height, 80 + 2 * out, 0.01f);
  EXPECT_NEAR(ring.center().x, centre.x, 0.01f);
  EXPECT_NEAR(ring.center().y, centre.y, 0.01f);
}

}  // namespace
}  // namespace quorrel
