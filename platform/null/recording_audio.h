#pragma once
// An audio backend that plays nothing and records everything, for tests and headless runs.
// Clips last a set number of seconds (SetClipLength; 1 second by default), so one-shot voices
// end after their delay plus that length as Update advances time. Looping voices never end.

#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace quorrel {

class RecordingAudio : public Audio {
 public:
  struct Voice {
    VoiceId id = 0;
    std::string clip;
    PlayOptions options;
    double startTime = 0;  // backend time at which the voice starts sounding
    double endTime = 0;    // start + clip length; unused for looping voices
    bool stopped = false;
  };

  ClipId LoadClip(const std::string& name) override;
  VoiceId Play(ClipId clip, const PlayOptions& options) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void Update(float realDeltaSeconds) override { now_ += realDeltaSeconds; }

  bool HasDevice() override { return hasDevice_; }
  // Stands in for a machine without a sound device (the recording goes on).
  void SetHasDevice(bool hasDevice) { hasDevice_ = hasDevice; }

  void SetClipLength(const std::string& name, double seconds) { lengths_[name] = seconds; }
  // Every Play so far, in order.
  const std::vector<Voice>& voices() const { return voices_; }
  const Voice* FindVoice(VoiceId voice) const;
  // Clip names of the voices sounding now (delay over, not ended or stopped), in start order.
  std::vector<std::string> PlayingClips() const;
  // How many times LoadClip had to read a new name.
  int clipLoads() const { return static_cast<int>(clipNames_.size()); }
  double now() const { return now_; }

 private:
  std::map<std::string, ClipId> clips_;
  std::vector<std::string> clipNames_;  // index = id - 1
  std::map<std::string, double> lengths_;
  std::vector<Voice> voices_;
  double now_ = 0;
  bool hasDevice_ = true;
};

}  // namespace quorrel
