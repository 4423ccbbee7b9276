#pragma once
// Plays the game's sounds by id over the platform audio device, keeps the two switches (music,
// sound effects) in the save section "sound_manager", and starts or stops the sounds of a kind
// when its switch changes.

#include <memory>
#include <string>
#include <vector>

#include "framework/saveable.h"
#include "framework/singleton_component.h"
#include "platform/audio.h"

namespace quorrel {

enum class SoundType : std::int32_t { SoundEffect = 0, Music = 1 };

struct SoundInfo {
  std::string id;
  std::string audioClip;  // clip name, relative to the content folder
  SoundType type = SoundType::SoundEffect;
  bool playAndLoopOnStart = false;
  float clipVolume = 1.0f;
};

// One voice of a clip, owned by the sound service; deleting it stops it.
class AudioSource {
 public:
  AudioSource(Audio* audio, std::string name) : audio_(audio), name_(std::move(name)) {}
  ~AudioSource() { Stop(); }
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  const std::string& name() const { return name_; }
  void Play(float delaySeconds);
  void Stop();
  bool isPlaying() const { return audio_ != nullptr && voice_ != 0 && audio_->IsPlaying(voice_); }
  Audio::VoiceId voice() const { return voice_; }

  Audio::ClipId clip = 0;
  bool loop = false;
  float volume = 1.0f;

 private:
  Audio* audio_;
  std::string name_;
  Audio::VoiceId voice_ = 0;
};

class SoundManager : public SingletonComponent<SoundManager>, public ISaveable {
 public:
  struct PlayingSound {
    SoundInfo soundInfo;
    std::unique_ptr<AudioSource> audioSource;
  };

  SoundManager() = default;
  explicit SoundManager(std::vector<SoundInfo> infos, Audio* audio = nullptr)
      : soundInfos(std::move(infos)), audio_(audio) {}

  Audio* audio() const { return audio_; }
  // Whether the sounds can be heard at all: false without a device (or without any audio).
  bool HasAudioDevice() const { return audio_ != nullptr && audio_->HasDevice(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Play(const std::string& id) { Play(id, false, 0); }
  void Play(const std::string& id, bool loop, float playDelay);
  void Stop(const std::string& id);
  void Stop(SoundType type);
  void SetSoundTypeOnOff(SoundType type, bool isOn);

  std::string SaveId() const override { return "sound_manager"; }
  JsonMap Save() override;
  bool LoadSave();

  // The settings popup's two switches.
  void OnMusicToggleChanged(bool isOn) { SetSoundTypeOnOff(SoundType::Music, isOn); }
  void OnSoundToggleChanged(bool isOn) { SetSoundTypeOnOff(SoundType::SoundEffect, isOn); }

  std::vector<SoundInfo> soundInfos;

  // What plays now: the sounds played once (until they end) and the looping ones (until they
  // are stopped); and the two switches, saved in the section "sound_manager".
  const std::vector<PlayingSound>& playingAudioSources() const { return playingAudioSources_; }
  const std::vector<PlayingSound>& loopingAudioSources() const { return loopingAudioSources_; }
  bool IsMusicOn() const { return isMusicOn_; }
  bool IsSoundEffectsOn() const { return isSoundEffectsOn_; }

 private:
  template <typename Match>
  void StopWhere(Match match);

  std::vector<PlayingSound> playingAudioSources_;
  std::vector<PlayingSound> loopingAudioSources_;
  bool isMusicOn_ = true;
  bool isSoundEffectsOn_ = true;

  Audio* audio_ = nullptr;
};

}  // namespace quorrel
