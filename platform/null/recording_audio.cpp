/*
 * Simulates playback by arithmetic on a clock: Play fixes a voice's start and end times and the
 * queries compare them with now_, while clip and voice ids are list positions plus one, so neither
 * list may lose or reorder entries.
 */
#include "platform/null/recording_audio.h"

namespace quorrel {

Audio::ClipId RecordingAudio::LoadClip(const std::string& name) {
  if (name.empty()) return 0;
  auto [it, added] = clips_.try_emplace(name, static_cast<ClipId>(clipNames_.size() + 1));
  if (added) clipNames_.push_back(name);
  return it->second;
}

Audio::VoiceId RecordingAudio::Play(ClipId clip, const PlayOptions& options) {
  if (clip <= 0 || static_cast<std::size_t>(clip) > clipNames_.size()) return 0;
  Voice voice;
  voice.id = voices_.size() + 1;
  voice.clip = clipNames_[static_cast<std::size_t>(clip - 1)];
  voice.options = options;
  voice.startTime = now_ + (options.delaySeconds > 0 ? options.delaySeconds : 0);
  auto length = lengths_.find(voice.clip);
  // The length is looked up once, here, so a later SetClipLength leaves this voice unchanged.
  // Played at time 2 with delay 0.5 and no set length, it runs from 2.5 to 3.5.
  voice.endTime = voice.startTime + (length != lengths_.end() ? length->second : 1.0);
  voices_.push_back(voice);
  return voice.id;
}

const RecordingAudio::Voice* RecordingAudio::FindVoice(VoiceId voice) const {
  if (voice == 0 || voice > voices_.size()) return nullptr;
  return &voices_[voice - 1];
}

void RecordingAudio::Stop(VoiceId voice) {
  if (voice != 0 && voice <= voices_.size()) voices_[voice - 1].stopped = true;
}

bool RecordingAudio::IsPlaying(VoiceId voice) const {
  const Voice* v = FindVoice(voice);
  if (v == nullptr || v->stopped) return false;
  return v->options.loop || now_ < v->endTime;
}

std::vector<std::string> RecordingAudio::PlayingClips() const {
  std::vector<std::string> playing;
  for (const Voice& v : voices_) {
    // IsPlaying is already true during the delay, so the start time is checked as well.
    if (IsPlaying(v.id) && v.startTime <= now_) playing.push_back(v.clip);
  }
  return playing;
}

}  // namespace quorrel
