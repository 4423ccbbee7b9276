#include "platform/sdl/png_file.h"

#include <stb_image_write.h>

namespace quorrel::sdl {

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba == nullptr) {
    if (error != nullptr) *error = "nothing to write";
    return false;
  }
  if (stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) == 0) {
    if (error != nullptr) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace quorrel::sdl
