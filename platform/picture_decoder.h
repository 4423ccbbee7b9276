#pragma once
// Pictures that arrive as bytes (downloaded promotion pictures), decoded into 8-bit RGBA pixels
// for TextureSource::CreateTexture. PNG and JPEG are read; anything else is an error. The size is
// checked from the header before any pixel is decoded, so a small file that claims a huge picture
// is refused without the memory it would need.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/result.h"

namespace quorrel {

inline constexpr int kMaxDecodedPictureSide = 2048;

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, width * 4 bytes each
};

// Defined by the picture backend (platform/stb/).
Result<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes,
                                     int maxSide = kMaxDecodedPictureSide);

}  // namespace quorrel
