/*
 * Decodes an image file into packed 8-bit RGBA rows and compares two colours channel by channel,
 * reporting both colours when they are too far apart.
 */
#include "tests/common/picture.h"

#include <stb_image.h>

#include <cstdlib>

namespace quorrel::testing {

Picture Picture::Load(const std::string& path) {
  Picture p;
  int channels = 0;
  // The last argument makes stb_image deliver four channels whatever `channels` reports; the size
  // below and the stride of 4 in At depend on it.
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (data == nullptr) return {};
  p.rgba.assign(data,
                data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
  stbi_image_free(data);
  return p;
}

::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance) {
  auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ") within " << tolerance;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quorrel::testing
