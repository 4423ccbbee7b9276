#pragma once
// The audio backend that really plays, over SDL_mixer. The device is opened on first use, so a
// program that never plays a sound never touches it; a machine without an audio device gets one
// warning line and silence.

#include <memory>
#include <string>

#include "platform/audio.h"

namespace quorrel {

// Clips are named by their path in `contentFolder`.
std::unique_ptr<Audio> MakeSdlMixerAudio(std::string contentFolder);

}  // namespace quorrel
