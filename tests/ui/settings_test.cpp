// The settings popup as the game builds it: its switches and the icons that show their state.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/icons.h"
#include "framework/sound_manager.h"
#include "tests/ui/ui_fixture.h"

namespace quorrel {
namespace {

class Settings : public testing::UiTest {};

const std::string kNoDeviceNotice = "Canvas/popups/settings_popup/card/no_audio_device";

TEST_F(Settings, EachSwitchTurnsItsSoundAndItsIconOffAndOn) {
  const std::string row = "Canvas/popups/settings_popup/card/";
  Seconds(0.5f);
  ASSERT_TRUE(Click("settings_button"));
  Seconds(0.5f);
  struct Case {
    const char* toggle;
    Icon on, off;
    bool (SoundManager::*state)() const;
  };
  for (const Case& c :
       {Case{"music_toggle", Icon::MusicNote, Icon::MusicOff, &SoundManager::IsMusicOn},
        Case{"sound_toggle", Icon::VolumeUp, Icon::VolumeOff, &SoundManager::IsSoundEffectsOn}}) {
    SCOPED_TRACE(c.toggle);
    const std::string icon = row + c.toggle + "_row/icon";
    EXPECT_EQ(TextAt(icon), IconText(c.on));
    ASSERT_TRUE(Click(c.toggle));
    EXPECT_FALSE((services.soundManager->*c.state)());
    EXPECT_EQ(TextAt(icon), IconText(c.off));
    ASSERT_TRUE(Click(c.toggle));
    EXPECT_TRUE((services.soundManager->*c.state)());
    EXPECT_EQ(TextAt(icon), IconText(c.on));
  }
  // With a device nothing says otherwise.
  ASSERT_NE(scene.scene().Find(kNoDeviceNotice), nullptr);
  EXPECT_FALSE(scene.scene().Find(kNoDeviceNotice)->activeInHierarchy());
}

TEST_F(Settings, SaysBesideTheSwitchesWhenThereIsNoAudioDevice) {
  audio.SetHasDevice(false);  // a machine without sound, known before the first frame
  Seconds(0.5f);
  ASSERT_TRUE(Click("settings_button"));
  Seconds(0.5f);
  const GameObject* notice = scene.scene().Find(kNoDeviceNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->activeInHierarchy());
  EXPECT_EQ(TextAt(kNoDeviceNotice), "No audio device found: the game plays silently.");
  // The switches still work: they are kept for when a device is there.
  ASSERT_TRUE(Click("sound_toggle"));
  EXPECT_FALSE(services.soundManager->IsSoundEffectsOn());
}

}  // namespace
}  // namespace quorrel
