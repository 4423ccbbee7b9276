// The real audio backend over SDL's dummy driver, which needs no sound card.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl_mixer/sdl_mixer_audio.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// The block holding the backend ends before the content folder is reset, so the backend is gone by
// then. The driver variable is set first because SDL reads it when its audio starts.
TEST(SdlMixerAudioTest, LoadsOncePlaysManyAndStops) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::UseContentFolder(testing::SourceDir() + "/content");
  ScopedLogCapture capture;
  {
    std::unique_ptr<Audio> audio = MakeSdlMixerAudio(resources::ContentFolder());
    const Audio::ClipId clip = audio->LoadClip("sounds/music.wav");
    ASSERT_NE(clip, 0) << (capture.sink().Lines().empty() ? "" : capture.sink().Lines()[0].text);
    EXPECT_EQ(audio->LoadClip("sounds/music.wav"), clip);

    // The options are loop, volume and delay, in that order. The third voice has a delay of 10, so
    // it is still waiting when it is asked about and then stopped.
    const Audio::VoiceId once = audio->Play(clip, {false, 0.5f, 0});
    const Audio::VoiceId looping = audio->Play(clip, {true, 1.0f, 0});
    const Audio::VoiceId later = audio->Play(clip, {false, 1.0f, 10.0f});
    EXPECT_TRUE(audio->IsPlaying(once));
    EXPECT_TRUE(audio->IsPlaying(looping));
    EXPECT_TRUE(audio->IsPlaying(later)) << "a voice waiting for its delay counts as playing";
    audio->Stop(looping);
    audio->Stop(later);
    EXPECT_FALSE(audio->IsPlaying(looping));
    EXPECT_FALSE(audio->IsPlaying(later));

    EXPECT_EQ(audio->LoadClip("sounds/missing.wav"), 0);
    EXPECT_EQ(audio->Play(0, {}), 0u);
    // Two calls failed above, the missing file and the play of clip 0, yet only one error may be
    // logged in all.
    EXPECT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u);
  }
  testing::UseContentFolder("");
}

TEST(SdlMixerAudioTest, SaysWhetherItHasADevice) {
  testing::UseContentFolder(testing::SourceDir() + "/content");
  ScopedLogCapture capture;
  struct Case {
    const char* driver;
    bool device;
  };
  for (const Case c : {Case{"dummy", true}, Case{"no_such_driver", false}}) {
    SCOPED_TRACE(c.driver);
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    // Each round makes its own backend after setting the variable, and the pointer frees it at the
    // end of the round, so the second driver name meets a fresh start.
    std::unique_ptr<Audio> audio = MakeSdlMixerAudio(resources::ContentFolder());
    EXPECT_EQ(audio->HasDevice(), c.device) << "asked before any clip";
    EXPECT_NE(audio->LoadClip("sounds/piece_snap.wav"), 0) << "a clip has an id either way";
    EXPECT_EQ(audio->HasDevice(), c.device);
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::UseContentFolder("");
}

}  // namespace
}  // namespace quorrel
