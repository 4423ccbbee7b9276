#pragma once
// The SDL front end drawing offscreen at a given output size, for tests that read pixels or push
// window events without a display.

#include <memory>
#include <string>

#include "platform/video.h"

namespace quorrel::testing {

inline Result<std::unique_ptr<Video>> MakeOffscreenVideo(int width, int height,
                                                         bool blendEverything = false) {
  VideoConfig config;
  config.offscreen = true;
  config.width = width;
  config.height = height;
  config.blendEverything = blendEverything;
  return MakeSdlVideo(config);
}

}  // namespace quorrel::testing
