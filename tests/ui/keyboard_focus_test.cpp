// Playing the game's own interface by keys alone: where the focus starts on each screen and
// popup, and what Tab, the arrows, Return and Escape do there.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/focus.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"
#include "ui/bundle_screen.h"
#include "ui/level_list_item.h"
#include "ui/pack_list_item.h"
#include "ui/popup.h"

namespace quorrel {
namespace {

// Drives the interface with simulated key presses, then checks which control or list item holds
// the focus. Each press is followed by a scene step, so its effect can be read at once, while
// screen and popup changes are given a further half second. Each test is one continuous walk: a
// press acts on whatever the press before left focused, so steps can't be reordered or dropped on
// their own.
class KeyboardFocus : public testing::UiTest {
 protected:
  void Key(const std::string& name, bool shift = false) {
    scene.engine().input().PressKey(KeyPress{name, false, shift});
    scene.Step();
  }
  void Back() {
    scene.engine().input().PressBackKey();
    scene.Step();
  }
  // Focus counts only while its ring is shown. Without the ring this gives null, which the helpers
  // below turn into "<no ring>" or a null item.
  Selectable* Focused() { return ui.focus->ringShown() ? ui.focus->focused() : nullptr; }
  std::string FocusedName() {
    Selectable* f = Focused();
    return f != nullptr ? f->gameObject().name() : "<no ring>";
  }
  template <typename Item>
  Item* FocusedItem() {
    Selectable* f = Focused();
    // The focused control may sit below the object that carries the item, so the search goes up
    // through its parents.
    return f != nullptr ? f->gameObject().GetComponentInParent<Item>() : nullptr;
  }
  PackListItem* FirstPackCard() {
    auto& bundles = *dynamic_cast<BundleScreen*>(screens().GetScreenById("bundles"));
    for (const auto& child : bundles.ActivePackListContainer()->gameObject().children()) {
      // Inactive children are passed over, so this is the first card in use, in child order.
      if (child->activeSelf()) return child->GetComponent<PackListItem>();
    }
    return nullptr;
  }
};

TEST_F(KeyboardFocus, EachScreenStartsOnItsMainControlAndReturnPressesIt) {
  // Level 1 solved: the first level that can be played is 2.
  game().SetLevelComplete(*Pack("a1").LevelDatas()[0]);
  Key("Return");
  EXPECT_EQ(FocusedName(), "play_button");
  EXPECT_EQ(screens().CurrentScreenId(), "main") << "the first key only shows the ring";

  Key("Return");
  Seconds(0.5f);
  ASSERT_EQ(screens().CurrentScreenId(), "bundles");
  ASSERT_NE(FirstPackCard(), nullptr);
  EXPECT_EQ(FocusedItem<PackListItem>(), FirstPackCard()) << "not the bundle arrows above it";

  Key("Return");
  Seconds(0.5f);
  ASSERT_EQ(screens().CurrentScreenId(), "pack_levels");
  ASSERT_NE(FocusedItem<LevelListItem>(), nullptr);
  EXPECT_EQ(FocusedItem<LevelListItem>()->levelNumberText->text(), "2");
  Key("Down");
  ASSERT_NE(FocusedItem<LevelListItem>(), nullptr);
  EXPECT_EQ(FocusedItem<LevelListItem>()->levelNumberText->text(), "7") << "five to a row";

  Back();  // Escape stays the back key
  Seconds(0.5f);
  ASSERT_EQ(screens().CurrentScreenId(), "bundles");
  EXPECT_EQ(FocusedItem<PackListItem>(), FirstPackCard()) << "a screen shown again starts afresh";
  // The first Return opens the pack's levels again, the second starts the level in focus there.
  Key("Return");
  Seconds(0.5f);
  Key("Return");
  Seconds(0.5f);
  EXPECT_EQ(screens().CurrentScreenId(), "game");
}

TEST_F(KeyboardFocus, APopupHasTheKeysFromItsMainButtonAndGivesThemBackWhenItCloses) {
  // As with Return in the test above, the first key only brings up the ring, so Tab doesn't move
  // past the play button.
  Key("Tab");
  ASSERT_EQ(FocusedName(), "play_button");
  Key("Down");
  ASSERT_EQ(FocusedName(), "settings_button");
  Key("Return");
  Seconds(0.5f);
  ASSERT_EQ(popups().GetPopupById("settings")->state(), Popup::State::Shown);
  EXPECT_EQ(FocusedName(), "ok_button") << "Done, not the close button first in reading order";
  Key("Tab");
  EXPECT_EQ(FocusedName(), "close_button") << "Tab wraps within the popup";
  // Shift+Tab undoes the Tab before it, so that Up sets out from ok_button.
  Key("Tab", true);
  Key("Up");
  ASSERT_EQ(FocusedName(), "sound_toggle");
  const Toggle* sound = dynamic_cast<Toggle*>(Focused());
  ASSERT_NE(sound, nullptr);
  // The starting value is read, not assumed, so the check holds whether the sound begins on or
  // off.
  const bool was = sound->isOn();
  Key("Space");
  EXPECT_NE(sound->isOn(), was) << "Space switches the focused toggle";

  // Leaves the toggle for ok_button, which the Return then presses.
  Key("Down");
  Key("Return");  // Done
  Seconds(0.5f);
  EXPECT_EQ(popups().GetPopupById("settings")->state(), Popup::State::Hidden);
  EXPECT_EQ(FocusedName(), "settings_button") << "back where the keys left the home screen";
}

}  // namespace
}  // namespace quorrel
