#pragma once
// PNG files of 8-bit RGBA pixels.

#include <cstdint>
#include <string>

#include "platform/result.h"

namespace quorrel::sdl {

// `rgba` holds `height` rows from the top, `width * 4` bytes each.
Result<void> WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace quorrel::sdl
