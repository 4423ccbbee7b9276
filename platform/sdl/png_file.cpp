#include "platform/sdl/png_file.h"

// The encoder is compiled here from stb's header, the library's intended form, rather than taken
// from the packaged shared library, which the dynamic loader would map and bind at every start.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/files.h"

namespace quorrel::sdl {

namespace {
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}
}  // namespace

Result<void> WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return Error{"nothing to write"};
  // Encoded in memory and written atomically, so a failed or interrupted write never leaves a
  // broken picture where an earlier one stood.
  std::string encoded;
  if (stbi_write_png_to_func(&AppendBytes, &encoded, width, height, 4, rgba, width * 4) == 0)
    return Error{"cannot encode the picture for " + path};
  return files::WriteText(path, encoded);
}

}  // namespace quorrel::sdl
