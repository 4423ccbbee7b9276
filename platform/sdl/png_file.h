#pragma once
// PNG files of 8-bit RGBA pixels.

#include <cstdint>
#include <string>

namespace quorrel::sdl {

// `rgba` holds `height` rows from the top, `width * 4` bytes each.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string* error);

}  // namespace quorrel::sdl
