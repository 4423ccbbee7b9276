// "Continue" on the home screen: absent for a new player, the level last played for a returning
// one (with the way back a player would have come), gone when that level is not there to play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"
#include "ui/bundle_screen.h"
#include "ui/continue_button.h"
#include "ui/level_list_screen.h"
#include "ui/main_screen.h"

namespace quorrel {
namespace {

// The helpers let half a second pass after a screen change, so that the checks after them see the
// new screen in place. An ASSERT that fails inside a helper leaves only that helper, and the test
// goes on.
class Continue : public testing::UiTest {
 protected:
  ContinueButton& button() { return *ui.continueButton; }
  // The flag alone is not enough: an inactive parent would still hide the button or its caption.
  bool Shown() {
    return button().shown() && button().button->gameObject().activeInHierarchy() &&
           button().caption->gameObject().activeInHierarchy();
  }
  float PlayWidth() { return ui.mainScreen->playButton->rectTransform().sizeDelta.x; }
  void GoHome() {
    screens().Home();
    Seconds(0.5f);
    ASSERT_EQ(screens().CurrentScreenId(), "main");
  }
  void Play(const std::string& pack, int level) {
    ASSERT_TRUE(game().StartLevel(Pack(pack), *Pack(pack).LevelDatas()[level]));
    Seconds(0.5f);
  }
};

TEST_F(Continue, ANewPlayerHasNoContinue) {
  ASSERT_NE(ui.continueButton, nullptr);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Click("Continue")) << "nothing to press";
}

TEST_F(Continue, OpensTheLevelLastPlayedWithItsPackAndBundleBehindIt) {
  // Measured before any level is played, as the width Play has with the row to itself.
  const float playAlone = PlayWidth();
  CompleteUpTo("b1", 3);
  // Another pack is played first, so the button has to follow the later of the two levels.
  Play("a1", 0);
  Play("b1", 4);
  GoHome();
  ASSERT_TRUE(Shown());
  // Level indices start at 0, so index 4 reads as level 5.
  EXPECT_EQ(button().caption->text(), "Long, level 5");
  EXPECT_LT(PlayWidth(), playAlone) << "Play makes room in its row";

  ASSERT_TRUE(Click("continue_button"));
  Seconds(0.5f);
  EXPECT_EQ(screens().CurrentScreenId(), "game");
  EXPECT_EQ(game().ActiveLevelData(), Pack("b1").LevelDatas()[4].get());
  // The button was pressed on the home screen, yet the stack holds the screens between. The back
  // presses below check that each one also shows the right pack or bundle.
  EXPECT_EQ(screens().backStack(), (std::vector<std::string>{"main", "bundles", "pack_levels"}));

  ASSERT_TRUE(Click("back_button"));
  Seconds(0.5f);
  ASSERT_EQ(screens().CurrentScreenId(), "pack_levels");
  auto& levels = *dynamic_cast<LevelListScreen*>(screens().GetScreenById("pack_levels"));
  EXPECT_EQ(levels.currentPackInfo, &Pack("b1"));
  ASSERT_TRUE(Click("back_button"));
  Seconds(0.6f);
  ASSERT_EQ(screens().CurrentScreenId(), "bundles");
  auto& bundles = *dynamic_cast<BundleScreen*>(screens().GetScreenById("bundles"));
  EXPECT_EQ(bundles.currentBundleIndex(), 1);
  EXPECT_EQ(bundles.bundleText->text(), "Beta");
}

TEST_F(Continue, IsGoneWhenTheLevelLastPlayedCannotBeOpened) {
  const float playAlone = PlayWidth();
  struct Case {
    const char* name;
    std::string pack;
    int level;
  };
  const Case cases[] = {
      {"a pack no longer in the catalogue", "gone", 0},
      {"a level beyond the pack's end", "b2", 2},
      {"a pack locked behind coins", "a3", 0},
      {"a level not yet open", "a1", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progress().SetLastPlayed({c.pack, c.level});
    Play("g1", 0);  // on the game screen, then back home
    // Playing g1 made it the level last played, so the case is set again before the return home,
    // where the button is decided. Without this the button would offer g1.
    progress().SetLastPlayed({c.pack, c.level});
    GoHome();
    EXPECT_FALSE(Shown());
    // Play must also take back the room it gave up, not just lose its neighbour.
    EXPECT_FLOAT_EQ(PlayWidth(), playAlone);
  }
}

}  // namespace
}  // namespace quorrel
