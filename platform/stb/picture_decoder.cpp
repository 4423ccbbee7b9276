/*
 * Turns PNG or JPEG bytes into RGBA pixels, checking the size given in the header before decoding
 * the whole picture.
 */
#include "platform/picture_decoder.h"

#include <climits>
#include <string>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace quorrel {

Result<DecodedPicture> DecodePicture(std::span<const std::uint8_t> bytes, int maxSide) {
  if (bytes.empty()) return Error{"the picture is empty"};
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Error{"the picture is too large"};
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
    return Error{"not a PNG or JPEG picture"};
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
    return Error{"the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels, more than " + std::to_string(maxSide) + " on a side"};
  // The final 4 asks for four channels whatever the file holds, so a 2 x 3 picture gives 24 bytes;
  // `channels` reports the file's own count and is not used.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (pixels == nullptr)
    return Error{std::string("the picture could not be decoded: ") + stbi_failure_reason()};
  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return picture;
}

}  // namespace quorrel
