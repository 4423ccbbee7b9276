/*
 * Plays sounds through SDL_mixer, loading the library and opening the device when a clip is first
 * loaded or HasDevice is asked. LoadClip turns a name into an id, Play turns that id into a voice,
 * and Start gives the voice a channel, either at once or from Update when its delay has run out.
 * Update therefore has to be called regularly: it starts waiting voices and forgets ended ones.
 * SDL_mixer reuses channels, so channelOwners_ records which voice last took each one.
 */
#include "platform/sdl_mixer/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/shared_library.h"

namespace quorrel {
namespace {

constexpr int kInitialChannels = 16;

// SDL_mixer, opened with the audio device: a run that never plays a sound starts without it and
// its codecs (a few dozen libraries).
struct MixerLibrary {
  MixerLibrary() {
    library.Bind(allocateChannels, "Mix_AllocateChannels");
    library.Bind(closeAudio, "Mix_CloseAudio");
    library.Bind(freeChunk, "Mix_FreeChunk");
    library.Bind(haltChannel, "Mix_HaltChannel");
    library.Bind(loadWAV, "Mix_LoadWAV");
    library.Bind(openAudio, "Mix_OpenAudio");
    library.Bind(playChannel, "Mix_PlayChannel");
    library.Bind(playing, "Mix_Playing");
    library.Bind(volume, "Mix_Volume");
  }
  SharedLibrary library{"libSDL2_mixer-2.0.so.0"};
  // decltype takes the function types from the header without using the functions, so these
  // pointers create no link-time dependency on the library.
  decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&Mix_CloseAudio) closeAudio = nullptr;
  decltype(&Mix_FreeChunk) freeChunk = nullptr;
  decltype(&Mix_HaltChannel) haltChannel = nullptr;
  decltype(&Mix_LoadWAV) loadWAV = nullptr;
  decltype(&Mix_OpenAudio) openAudio = nullptr;
  decltype(&Mix_PlayChannel) playChannel = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
  decltype(&Mix_Volume) volume = nullptr;
};

// Loads the library on the first call; later calls, from any SdlMixerAudio, share the same one.
const MixerLibrary& Mixer() {
  static const MixerLibrary library;
  return library;
}

class SdlMixerAudio : public Audio {
 public:
  explicit SdlMixerAudio(std::string contentFolder) : contentFolder_(std::move(contentFolder)) {}
  ~SdlMixerAudio() override {
    // mixer_ is still null when the device never opened, and chunks_ then holds nothing but null
    // entries.
    if (!opened_) return;
    // Halting comes before freeing because a playing channel still reads its chunk.
    mixer_->haltChannel(-1);
    for (Mix_Chunk* chunk : chunks_) {
      if (chunk != nullptr) mixer_->freeChunk(chunk);
    }
    mixer_->closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  ClipId LoadClip(const std::string& name) override {
    if (name.empty()) return 0;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (EnsureOpen()) {
      chunk = mixer_->loadWAV(resources::PathOf(contentFolder_, name).c_str());
      if (chunk == nullptr) {
        log::Error(Format("[Audio] Could not load the sound {0}: {1}", name, SDL_GetError()));
      }
    }
    // Without a device the clip still gets an id, so callers treat it as a silent sound.
    if (opened_ && chunk == nullptr) {
      // The failure is remembered under the name, so a bad file is tried and logged once. Play
      // turns id 0 away.
      clips_[name] = 0;
      return 0;
    }
    chunks_.push_back(chunk);
    // Taken after the push, so the first clip is 1 and 0 stays free to mean no clip.
    const auto id = static_cast<ClipId>(chunks_.size());
    clips_[name] = id;
    return id;
  }

  VoiceId Play(ClipId clip, const PlayOptions& options) override {
    if (clip <= 0 || static_cast<std::size_t>(clip) > chunks_.size()) return 0;
    Voice voice;
    voice.chunk = chunks_[static_cast<std::size_t>(clip - 1)];
    voice.options = options;
    voice.delayLeft = options.delaySeconds;
    const VoiceId id = nextVoice_++;
    if (voice.chunk == nullptr) return id;  // silent: never playing
    voices_[id] = voice;
    // A delayed voice keeps channel -1 and waits in the table for Update.
    if (voice.delayLeft <= 0) Start(id, voices_[id]);
    return id;
  }

  void Stop(VoiceId id) override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // The channel may have passed to a later voice, which halting it would cut off.
    if (OwnsChannel(id, it->second)) mixer_->haltChannel(it->second.channel);
    voices_.erase(it);
  }

  bool IsPlaying(VoiceId id) const override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return false;
    const Voice& voice = it->second;
    // Without a channel the voice is either waiting or was refused one by Start, which leaves
    // delayLeft at 0 and so counts as ended.
    if (voice.channel < 0) return voice.delayLeft > 0;
    return OwnsChannel(id, voice) && mixer_->playing(voice.channel) != 0;
  }

  // The shortest delay among waiting voices, or -1 if none waits: delays of 0.8 and 0.3 give 0.3.
  float SecondsUntilNextStart() const override {
    float next = -1;
    for (const auto& [id, voice] : voices_) {
      if (voice.channel < 0 && voice.delayLeft > 0 && (next < 0 || voice.delayLeft < next))
        next = voice.delayLeft;
    }
    return next;
  }

  bool HasDevice() override { return EnsureOpen(); }

  void Update(float realDeltaSeconds) override {
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& voice = it->second;
      if (voice.channel < 0 && voice.delayLeft > 0) {
        // With a delay of 0.5 and steps of 0.2, what is left goes 0.3, 0.1, -0.1, and the third
        // call starts the sound.
        voice.delayLeft -= realDeltaSeconds;
        if (voice.delayLeft <= 0) Start(it->first, voice);
      }
      // Forget voices that have ended so the table stays small.
      if (!IsPlaying(it->first)) {
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Voice {
    Mix_Chunk* chunk = nullptr;
    PlayOptions options;
    float delayLeft = 0;
    int channel = -1;
  };

  bool EnsureOpen() {
    // Either outcome is final: after a failure no later call tries the device again or repeats the
    // warning.
    if (opened_ || failed_) return opened_;
    if (!Mixer().library.ok()) {
      failed_ = true;
      log::Warning(Format("[Audio] No sound library ({0}); the game plays without sound.",
                          Mixer().library.error()));
      return false;
    }
    mixer_ = &Mixer();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        mixer_->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      failed_ = true;
      log::Warning(
          Format("[Audio] No audio device ({0}); the game plays without sound.", SDL_GetError()));
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    opened_ = true;
    channelOwners_.assign(static_cast<std::size_t>(mixer_->allocateChannels(kInitialChannels)), 0);
    return true;
  }

  // A voice keeps its channel number after its sound ends. If voice 3 ended on channel 0 and voice
  // 7 then took it, the owner is 7 and voice 3 no longer counts as playing.
  bool OwnsChannel(VoiceId id, const Voice& voice) const {
    return voice.channel >= 0 && static_cast<std::size_t>(voice.channel) < channelOwners_.size() &&
           channelOwners_[static_cast<std::size_t>(voice.channel)] == id;
  }

  void Start(VoiceId id, Voice& voice) {
    int channel = mixer_->playChannel(-1, voice.chunk, voice.options.loop ? -1 : 0);
    if (channel < 0) {
      // Every channel is busy: double them and try once more.
      const int count = mixer_->allocateChannels(static_cast<int>(channelOwners_.size()) * 2);
      channelOwners_.resize(static_cast<std::size_t>(count), 0);
      channel = mixer_->playChannel(-1, voice.chunk, voice.options.loop ? -1 : 0);
    }
    // Cleared before the early return, so a voice that got no channel is erased by Update instead
    // of being started again.
    voice.delayLeft = 0;
    if (channel < 0) return;  // still nothing free: this voice stays silent
    const float volume = std::clamp(voice.options.volume, 0.0f, 1.0f);
    // A channel keeps its volume from one sound to the next, so it is set at every start. With
    // SDL_mixer's maximum of 128, 0.5 becomes 64.
    mixer_->volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    channelOwners_[static_cast<std::size_t>(channel)] = id;
    voice.channel = channel;
  }

  std::string contentFolder_;
  const MixerLibrary* mixer_ = nullptr;  // once the device is opened
  bool opened_ = false;
  bool failed_ = false;
  std::map<std::string, ClipId> clips_;
  std::vector<Mix_Chunk*> chunks_;  // index = clip id - 1; nullptr: silent clip
  std::map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelOwners_;
  VoiceId nextVoice_ = 1;
};

}  // namespace

std::unique_ptr<Audio> MakeSdlMixerAudio(std::string contentFolder) {
  return std::make_unique<SdlMixerAudio>(std::move(contentFolder));
}

}  // namespace quorrel
