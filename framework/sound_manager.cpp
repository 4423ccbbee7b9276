/*
 * Turns sound ids into voices on the audio device and tracks them in two lists, one for single
 * plays and one for loops. Play looks up the id, checks the switch for its type and stores a new
 * AudioSource; erasing that entry is what silences it. Update drives the device and drops finished
 * single plays, while loops stay until stopped. Awake restores the switches before Start plays the
 * opening loops.
 */
#include "framework/sound_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "framework/save_manager.h"
#include "platform/log.h"

namespace quorrel {

void AudioSource::Play(float delaySeconds) {
  // Ends the previous voice first, so one source holds at most one voice.
  Stop();
  if (audio_ == nullptr) return;
  voice_ = audio_->Play(clip, PlayOptions{loop, volume, delaySeconds});
}

void AudioSource::Stop() {
  if (audio_ != nullptr && voice_ != 0) audio_->Stop(voice_);
  voice_ = 0;
}

void SoundManager::Awake() {
  SingletonComponent<SoundManager>::Awake();
  // Instance() also fills the slot when the save service is in the scene but has not awoken yet,
  // which lets the Exists() check in LoadSave succeed.
  if (SaveManager* saves = SaveManager::Instance()) saves->Register(*this);
  playingAudioSources_.clear();
  loopingAudioSources_.clear();
  if (!LoadSave()) {
    isMusicOn_ = true;
    isSoundEffectsOn_ = true;
  }
}

bool SoundManager::LoadSave() {
  SaveManager* saves = SaveManager::Exists() ? SaveManager::Instance() : nullptr;
  const JsonNode* section = saves != nullptr ? saves->LoadSave(*this) : nullptr;
  if (section == nullptr) return false;
  isMusicOn_ = (*section)["is_music_on"].AsBool();
  isSoundEffectsOn_ = (*section)["is_sound_effects_on"].AsBool();
  return true;
}

JsonMap SoundManager::Save() {
  return JsonMap{{"is_music_on", isMusicOn_}, {"is_sound_effects_on", isSoundEffectsOn_}};
}

void SoundManager::Start() {
  // Play checks the switches, so music saved as off stays silent here.
  for (const SoundInfo& info : soundInfos) {
    if (info.playAndLoopOnStart) Play(info.id, true, 0);
  }
}

void SoundManager::Update() {
  if (audio_ != nullptr) {
    audio_->Update(Engine::Get().clock().unscaledDeltaTime());
    if (const float due = audio_->SecondsUntilNextStart(); due >= 0) Engine::Get().WakeWithin(due);
  }
  // Without an audio device object isPlaying() is false, so single plays leave the list at the
  // next Update.
  std::erase_if(playingAudioSources_,
                [](const PlayingSound& sound) { return !sound.audioSource->isPlaying(); });
}

void SoundManager::OnDestroy() {
  // Stop every voice while the device is surely still there.
  playingAudioSources_.clear();
  loopingAudioSources_.clear();
}

// A sound whose switch is off is dropped, not queued. Playing an id twice gives two independent
// sources, and Stop(id) ends both.
void SoundManager::Play(const std::string& id, bool loop, float playDelay) {
  auto info = std::find_if(soundInfos.begin(), soundInfos.end(),
                           [&](const SoundInfo& s) { return s.id == id; });
  if (info == soundInfos.end()) {
    log::Error("[SoundManager] There is no Sound Info with the given id: " + id);
    return;
  }
  if ((info->type == SoundType::SoundEffect && !isSoundEffectsOn_) ||
      (info->type == SoundType::Music && !isMusicOn_)) {
    return;
  }
  auto source = std::make_unique<AudioSource>(audio_, "sound_" + id);
  source->clip = audio_ != nullptr ? audio_->LoadClip(info->audioClip) : 0;
  source->loop = loop;
  source->volume = info->clipVolume;
  source->Play(playDelay);
  (loop ? loopingAudioSources_ : playingAudioSources_)
      .push_back(PlayingSound{*info, std::move(source)});
}

template <typename Match>
void SoundManager::StopWhere(Match match) {
  // Deleting a source stops it.
  std::erase_if(playingAudioSources_, [&](const PlayingSound& s) { return match(s.soundInfo); });
  std::erase_if(loopingAudioSources_, [&](const PlayingSound& s) { return match(s.soundInfo); });
}

void SoundManager::Stop(const std::string& id) {
  StopWhere([&](const SoundInfo& info) { return info.id == id; });
}

void SoundManager::Stop(SoundType type) {
  StopWhere([&](const SoundInfo& info) { return info.type == type; });
}

void SoundManager::SetSoundTypeOnOff(SoundType type, bool isOn) {
  bool& current = type == SoundType::Music ? isMusicOn_ : isSoundEffectsOn_;
  if (current == isOn) return;
  // Set before the loops restart below, since Play reads this switch. Loops that lack
  // playAndLoopOnStart do not come back by themselves.
  current = isOn;
  if (!isOn) {
    Stop(type);
    return;
  }
  for (const SoundInfo& info : soundInfos) {
    if (info.type == type && info.playAndLoopOnStart) Play(info.id, true, 0);
  }
}

}  // namespace quorrel
