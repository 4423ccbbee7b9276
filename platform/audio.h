#pragma once
// Audio playback: clips loaded once by name (a path relative to the content folder), played
// once or looping, at a volume, now or after a delay, on voices that can be stopped and asked
// whether they still play. Many voices of the same clip mix freely.
//
// The device works in real time; Update(realDeltaSeconds) is called once per frame by the sound
// service so that delayed starts and finished voices are noticed on the main thread. Backends
// that cannot reach an audio device fail soft: clips "load", voices report not playing.

#include <cstdint>
#include <memory>
#include <string>

namespace quorrel {

struct PlayOptions {
  bool loop = false;
  float volume = 1.0f;        // 0 .. 1
  float delaySeconds = 0.0f;  // <= 0 starts at once
};

class Audio {
 public:
  using ClipId = std::int32_t;    // 0 is "no clip"
  using VoiceId = std::uint64_t;  // 0 is "no voice"

  virtual ~Audio() = default;

  // The clip's id; the same name always gives the same id and the file is read once. 0 when
  // the clip cannot be read (logged once per name).
  virtual ClipId LoadClip(const std::string& name) = 0;
  // Starts a voice for the clip. A voice waiting for its delay counts as playing. 0 for clip 0.
  virtual VoiceId Play(ClipId clip, const PlayOptions& options) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Advances the backend's view of time by `realDeltaSeconds`.
  virtual void Update(float realDeltaSeconds) = 0;
  // Real seconds until the next delayed voice is due to start; a negative number when none waits.
  virtual float SecondsUntilNextStart() const { return -1; }
  // Whether a device plays the voices: false once opening one failed (it is tried now if it has
  // not been yet), so the player can be told why the game is silent.
  virtual bool HasDevice() { return true; }
};

}  // namespace quorrel
