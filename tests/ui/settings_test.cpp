// The settings popup as the game builds it: its switches and the icons that show their state.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/icons.h"
#include "framework/sound_manager.h"
#include "tests/ui/ui_fixture.h"

namespace quorrel {
namespace {

class Settings : public testing::UiTest {};

TEST_F(Settings, EachSwitchTurnsItsSoundAndItsIconOffAndOn) {
  const std::string row = "Canvas/popups/settings_popup/card/";
  // At 60 frames a second this steps 30 frames (0.5 * 60 + 0.5, cut to a whole number).
  Seconds(0.5f);
  ASSERT_TRUE(Click("settings_button"));
  Seconds(0.5f);
  struct Case {
    const char* toggle;
    Icon on, off;
    // A pointer to a bool member, so one loop body can read either switch's state through ->*.
    bool SoundManager::*state;
  };
  for (const Case& c :
       {Case{"music_toggle", Icon::MusicNote, Icon::MusicOff, &SoundManager::IsMusicOn},
        Case{"sound_toggle", Icon::VolumeUp, Icon::VolumeOff, &SoundManager::IsSoundEffectsOn}}) {
    SCOPED_TRACE(c.toggle);
    const std::string icon = row + c.toggle + "_row/icon";
    EXPECT_EQ(TextAt(icon), IconText(c.on));
    ASSERT_TRUE(Click(c.toggle));
    EXPECT_FALSE(services.soundManager->*c.state);
    EXPECT_EQ(TextAt(icon), IconText(c.off));
    // The second click puts the switch back on, which checks the other direction and leaves the
    // first sound as it was before the next case runs.
    ASSERT_TRUE(Click(c.toggle));
    EXPECT_TRUE(services.soundManager->*c.state);
    EXPECT_EQ(TextAt(icon), IconText(c.on));
  }
}

}  // namespace
}  // namespace quorrel
