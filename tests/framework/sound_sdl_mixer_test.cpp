// The real audio backend over SDL's dummy driver, which needs no sound card.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl_mixer/sdl_mixer_audio.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

TEST(SdlMixerAudioTest, LoadsOncePlaysManyAndStops) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::UseContentFolder(testing::SourceDir() + "/content");
  ScopedLogCapture capture;
  {
    std::unique_ptr<Audio> audio = MakeSdlMixerAudio(resources::ContentFolder());
    const Audio::ClipId clip = audio->LoadClip("sounds/music.wav");
    ASSERT_NE(clip, 0) << (capture.sink().Lines().empty() ? "" : capture.sink().Lines()[0].text);
    EXPECT_EQ(audio->LoadClip("sounds/music.wav"), clip);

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
    EXPECT_EQ(capture.sink().Texts(LogLevel::Error).size(), 1u);
  }
  testing::UseContentFolder("");
}

}  // namespace
}  // namespace quorrel
