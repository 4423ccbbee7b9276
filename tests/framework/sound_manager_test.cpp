/*
 * Drives the sound service with a recording audio backend, so the tests can read which clips
 * sound, with which options and how often one was loaded. The service keeps looping sounds and
 * one-shots in two lists; engine steps start the looping ones and clear away one-shots that have
 * ended. Two switches, for music and for effects, block or stop their kind in both lists and are
 * kept through SaveManager, so a restart finds them as they were. The last tests reach the service
 * through a button, toggles and icons.
 */
#include "framework/sound_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/icons.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/button_sound.h"
#include "framework/save_manager.h"
#include "framework/sound_switches.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/null/recording_audio.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using Clips = std::vector<std::string>;

// Music that loops from the start, a second music track, and two sound effects; the effect
// "click" lasts half a second.
struct SoundFixture : ::testing::Test {
  testing::ScopedDataFolder data;
  RecordingAudio audio;  // outlives the engine: the sound service stops its voices on unload
  Engine engine;
  ScopedLogCapture capture;

  // Gives the clip an end, which the clean-up test needs to count its frames against.
  SoundFixture() { audio.SetClipLength("sounds/click.wav", 0.5); }

  SoundManager& NewScene(bool restart = false) {
    // Unloading comes first because the old save service writes its file as it is destroyed;
    // removed any earlier, save.txt would be back at once.
    engine.UnloadScene();
    // A restart keeps the file, so the new services find the old switches.
    if (!restart) files::Remove(files::JoinPath(files::DataFolder(), "save.txt"));
    Scene& scene = engine.LoadEmptyScene();
    // Made before the sound service, which takes its saved switches from it.
    scene.CreateObject("save").AddComponent<SaveManager>();
    // The flag in each row marks a sound that loops from the start, and the last number is its
    // volume. One music track and one effect have the flag, so each switch has something to stop
    // and bring back.
    std::vector<SoundInfo> infos = {
        {"music", "sounds/music.wav", SoundType::Music, true, 0.5f},
        {"menu-music", "sounds/menu.wav", SoundType::Music, false, 1.0f},
        {"click", "sounds/click.wav", SoundType::SoundEffect, false, 0.8f},
        {"ambience", "sounds/wind.wav", SoundType::SoundEffect, true, 1.0f},
    };
    return scene.CreateObject("sounds").AddComponent<SoundManager>(std::move(infos), &audio);
  }
};

TEST_F(SoundFixture, LoopingSoundsStartWithTheSceneAtTheirVolume) {
  SoundManager& sounds = NewScene();
  EXPECT_TRUE(sounds.IsMusicOn());
  EXPECT_TRUE(sounds.IsSoundEffectsOn());
  EXPECT_TRUE(audio.voices().empty()) << "nothing plays before the scene starts";
  engine.Step(1, 0.1f);
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/music.wav", "sounds/wind.wav"}));
  ASSERT_EQ(sounds.loopingAudioSources().size(), 2u);
  EXPECT_EQ(sounds.loopingAudioSources()[0].audioSource->name(), "sound_music");
  // Sounds start in the order of their list, so the first voice is the music.
  EXPECT_TRUE(audio.voices()[0].options.loop);
  EXPECT_FLOAT_EQ(audio.voices()[0].options.volume, 0.5f);
}

TEST_F(SoundFixture, OneShotIsCleanedUpTheFrameAfterItEnds) {
  SoundManager& sounds = NewScene();
  engine.Step(1, 0.1f);
  sounds.Play("click");
  sounds.Play("click");  // the same clip twice at once: two voices, one clip load
  ASSERT_EQ(sounds.playingAudioSources().size(), 2u);
  // Taken after two plays, when the clip is already loaded, so a third play must leave it
  // unchanged.
  const int loads = audio.clipLoads();
  sounds.Play("click");
  EXPECT_EQ(audio.clipLoads(), loads);
  engine.Step(4, 0.1f);  // 0.4 s of the 0.5 s clip
  EXPECT_EQ(sounds.playingAudioSources().size(), 3u);
  engine.Step(1, 0.1f);  // the clip has ended by this frame
  // All three clicks began in the same frame and so end in the same one.
  EXPECT_TRUE(sounds.playingAudioSources().empty());
  EXPECT_EQ(sounds.loopingAudioSources().size(), 2u) << "looping sounds stay until stopped";
}

TEST_F(SoundFixture, DelayedOneShotWaitsAndIsKeptMeanwhile) {
  SoundManager& sounds = NewScene();
  engine.Step(1, 0.1f);
  // The second argument asks for no looping, the third for a delay of one second.
  sounds.Play("click", false, 1.0f);
  engine.Step(5, 0.1f);
  // The waiting sound makes no noise yet, but the clean-up must not take it for one that has
  // ended.
  EXPECT_EQ(sounds.playingAudioSources().size(), 1u);
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/music.wav", "sounds/wind.wav"}))
      << "still waiting";
  // 0.5 s and 0.6 s make 1.1 s: past the delay of 1.0 s and before the clip's end at 1.5 s.
  engine.Step(6, 0.1f);
  EXPECT_EQ(audio.PlayingClips(),
            (Clips{"sounds/music.wav", "sounds/wind.wav", "sounds/click.wav"}));
}

TEST_F(SoundFixture, SwitchesBlockRestartAndStopTheirKind) {
  SoundManager& sounds = NewScene();
  engine.Step(1, 0.1f);
  sounds.Play("click");

  sounds.SetSoundTypeOnOff(SoundType::Music, false);
  // Only the music stops; the looping effect and the one-shot click go on.
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/wind.wav", "sounds/click.wav"}));
  const std::size_t played = audio.voices().size();
  sounds.Play("menu-music");
  // A blocked Play adds no voice at all, not even a silent one.
  EXPECT_EQ(audio.voices().size(), played) << "music off: nothing plays";

  sounds.SetSoundTypeOnOff(SoundType::SoundEffect, false);  // stops looping effects too
  EXPECT_TRUE(audio.PlayingClips().empty());
  EXPECT_TRUE(sounds.playingAudioSources().empty());
  EXPECT_TRUE(sounds.loopingAudioSources().empty());

  sounds.SetSoundTypeOnOff(SoundType::Music, true);  // the start-up music comes back, looping
  // The menu music was refused rather than put off, so it does not start now.
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/music.wav"}));
  EXPECT_EQ(sounds.loopingAudioSources().size(), 1u);

  const std::size_t before = audio.voices().size();
  sounds.SetSoundTypeOnOff(SoundType::Music, true);  // already on: nothing happens
  sounds.SetSoundTypeOnOff(SoundType::SoundEffect, false);
  EXPECT_EQ(audio.voices().size(), before);
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/music.wav"}));
}

TEST_F(SoundFixture, StopByIdStopsLoopingAndOneShotVoices) {
  SoundManager& sounds = NewScene();
  engine.Step(1, 0.1f);
  // Music now has an entry in each list, and one Stop with its id has to clear both.
  sounds.Play("music");  // a second, one-shot copy
  sounds.Stop("music");
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/wind.wav"}));
  EXPECT_TRUE(sounds.playingAudioSources().empty());
  EXPECT_EQ(sounds.loopingAudioSources().size(), 1u);
}

TEST_F(SoundFixture, UnknownIdIsLoggedAndPlaysNothing) {
  SoundManager& sounds = NewScene();
  sounds.Play("boom");
  EXPECT_EQ(
      capture.sink().Texts(LogLevel::Error),
      std::vector<std::string>{"[SoundManager] There is no Sound Info with the given id: boom"});
  // No step has run, so the looping sounds have not started either and the list must be empty.
  EXPECT_TRUE(audio.voices().empty());
}

TEST_F(SoundFixture, SwitchesSurviveARestart) {
  SoundManager& first = NewScene();
  first.OnMusicToggleChanged(false);
  first.OnSoundToggleChanged(true);
  // Called directly only to look at the section: two switches, the music one first.
  const JsonMap saved = first.Save();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved.begin()->first, "is_music_on");
  // Unloading saves the switches and the new service reads them back. The first service is
  // destroyed in this call, so its reference must not be used afterwards.
  SoundManager& second = NewScene(/*restart=*/true);
  EXPECT_FALSE(second.IsMusicOn());
  EXPECT_TRUE(second.IsSoundEffectsOn());
  engine.Step(1, 0.1f);
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/wind.wav"}))
      << "the music stays off after the restart";
}

TEST_F(SoundFixture, ButtonSoundPlaysItsSoundOnlyWhenTheServiceExists) {
  SoundManager& sounds = NewScene();
  GameObject& object = engine.activeScene()->CreateObject("button");
  Button& button = object.AddComponent<Button>();
  object.AddComponent<ButtonSound>("click");
  button.onClick.Invoke();  // what a click does
  // No engine step has run since ButtonSound was added, so it must already be listening by then.
  ASSERT_EQ(sounds.playingAudioSources().size(), 1u);
  EXPECT_EQ(sounds.playingAudioSources()[0].soundInfo.id, "click");

  engine.UnloadScene();
  // This scene has no sound service, so PlaySound has nothing to call and must simply return.
  Scene& bare = engine.LoadEmptyScene();
  ButtonSound& lonely = bare.CreateObject("button").AddComponent<ButtonSound>("click");
  const std::size_t voices = audio.voices().size();
  lonely.PlaySound();
  EXPECT_EQ(audio.voices().size(), voices);
}

TEST_F(SoundFixture, SettingsSwitchesShowTheStateAndDriveIt) {
  SoundManager& first = NewScene();
  first.SetSoundTypeOnOff(SoundType::SoundEffect, false);
  SoundManager& sounds = NewScene(/*restart=*/true);
  GameObject& popup = engine.activeScene()->CreateObject("settings_popup");
  Toggle& music = popup.AddComponent<Toggle>();
  Toggle& effects = popup.AddComponent<Toggle>();
  // Set to the opposite of the saved state, so the switches must correct it when they start. Doing
  // it without notice keeps the setup from acting on the service.
  effects.SetIsOnWithoutNotify(true);
  SoundSwitches& switches = popup.AddComponent<SoundSwitches>();
  // The toggles are linked after the component is added but before the step in which it starts and
  // reads them.
  switches.musicToggle = &music;
  switches.soundToggle = &effects;
  engine.Step(1, 0.1f);
  EXPECT_TRUE(music.isOn());
  EXPECT_FALSE(effects.isOn());

  music.SetIsOn(false);
  EXPECT_FALSE(sounds.IsMusicOn());
  // Effects were off from the start, so with the music off as well nothing is left playing.
  EXPECT_TRUE(audio.PlayingClips().empty());
  effects.SetIsOn(true);
  EXPECT_TRUE(sounds.IsSoundEffectsOn());
  // Switching effects on brings back the looping one without another Play.
  EXPECT_EQ(audio.PlayingClips(), (Clips{"sounds/wind.wav"}));
}

TEST_F(SoundFixture, SettingsIconsShowTheStateFromTheStartAndFollowTheSwitches) {
  SoundManager& first = NewScene();
  // With one switch off and the other on, swapped icons or a fixed starting state would show.
  first.SetSoundTypeOnOff(SoundType::SoundEffect, false);
  NewScene(/*restart=*/true);
  GameObject& popup = engine.activeScene()->CreateObject("settings_popup");
  Toggle& music = popup.AddComponent<Toggle>();
  Toggle& effects = popup.AddComponent<Toggle>();
  Text& musicIcon = engine.activeScene()->CreateObject("music_icon", &popup).AddComponent<Text>();
  Text& soundIcon = engine.activeScene()->CreateObject("sound_icon", &popup).AddComponent<Text>();
  // Built as the popup builds them: both icons say "on" until the switches start.
  musicIcon.SetText(IconText(Icon::MusicNote));
  soundIcon.SetText(IconText(Icon::VolumeUp));
  SoundSwitches& switches = popup.AddComponent<SoundSwitches>();
  switches.musicToggle = &music;
  switches.soundToggle = &effects;
  switches.musicIcon = &musicIcon;
  switches.soundIcon = &soundIcon;
  engine.Step(1, 0.1f);
  EXPECT_EQ(musicIcon.text(), IconText(Icon::MusicNote));
  EXPECT_EQ(soundIcon.text(), IconText(Icon::VolumeOff)) << "the saved state, from the start";

  // Each toggle is moved away from its saved state, so both icons must change, in opposite
  // directions.
  music.SetIsOn(false);
  effects.SetIsOn(true);
  EXPECT_EQ(musicIcon.text(), IconText(Icon::MusicOff));
  EXPECT_EQ(soundIcon.text(), IconText(Icon::VolumeUp));
  // Turning the music on again shows that its icon follows both ways.
  music.SetIsOn(true);
  EXPECT_EQ(musicIcon.text(), IconText(Icon::MusicNote));
}

}  // namespace
}  // namespace quorrel
