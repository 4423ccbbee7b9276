/*
 * Maps each face's font file into memory and keeps one TTF_Font for each point size asked for, so
 * a size used before costs only a lookup. Open must succeed for a face first: it measures the line
 * height per point by which FontFor turns a line height into points. Until then MeasureWidth gives
 * 0 and Render gives null. Both get their font from FontFor, so a measured width matches the
 * surface drawn with the same arguments.
 */
#include "platform/sdl/sdl_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

namespace quorrel::sdl {

namespace {
// Line heights come in whole pixels, so a large probe keeps the rounding small: a height of 75
// gives 75 / 64, about 1.17 pixels per point.
constexpr int kProbePoints = 64;
// A window being resized asks for many sizes; keep only the recent ones.
constexpr std::size_t kMaxOpenSizes = 24;

void CloseAll(std::map<int, TTF_Font*>& fonts) {
  for (auto& [size, font] : fonts) TTF_CloseFont(font);
  fonts.clear();
}
}  // namespace

// The fonts read from the mapped files, and faces_ unmaps those only after this body has run.
SdlText::~SdlText() {
  for (OpenFace& face : faces_) CloseAll(face.fonts);
}

SdlText::MappedFile::~MappedFile() {
  ::munmap(data, size);
}

Result<void> SdlText::Open(FontFace face, const std::string& fontPath) {
  const auto failed = [&](const char* why) {
    return Error{"cannot open the font " + fontPath + ": " + why};
  };
  const int fd = ::open(fontPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(std::strerror(errno));
  struct stat info {};
  void* data = MAP_FAILED;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // SDL_RWFromConstMem takes the size as an int, hence the upper limit.
  if (regular && info.st_size > 0 && info.st_size <= INT_MAX)
    data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  // Saved before close, which may set errno itself.
  const int mapError = errno;
  ::close(fd);
  if (!regular) return failed("not a regular file");
  if (info.st_size <= 0 || info.st_size > INT_MAX) return failed("not a font's size");
  if (data == MAP_FAILED) return failed(std::strerror(mapError));
  auto file = std::make_unique<MappedFile>(data, static_cast<std::size_t>(info.st_size));
  TTF_Font* probe =
      TTF_OpenFontRW(SDL_RWFromConstMem(file->data, static_cast<int>(file->size)), 1, kProbePoints);
  if (probe == nullptr) return Error{"cannot open the font " + fontPath + ": " + TTF_GetError()};
  OpenFace& open = Face(face);
  // Only now is the face's previous font given up, so a failed Open leaves it usable. Its sizes
  // close before the assignment below unmaps their file.
  CloseAll(open.fonts);
  open.file = std::move(file);
  open.heightPerPoint = static_cast<float>(TTF_FontHeight(probe)) / kProbePoints;
  open.fonts[kProbePoints] = probe;
  open.path = fontPath;
  return {};
}

TTF_Font* SdlText::FontFor(FontFace face, float lineHeight) {
  OpenFace& open = Face(face);
  if (open.path.empty()) return nullptr;
  // At 1.17 pixels per point a line of 28 pixels gives 23.9, so 24 points; tiny heights still get
  // 1.
  const int points = std::max(1, static_cast<int>(std::lround(lineHeight / open.heightPerPoint)));
  if (auto it = open.fonts.find(points); it != open.fonts.end()) return it->second;
  // This closes fonts returned earlier, so a caller must not keep the pointer past its next call.
  if (open.fonts.size() >= kMaxOpenSizes) CloseAll(open.fonts);
  TTF_Font* font = TTF_OpenFontRW(
      SDL_RWFromConstMem(open.file->data, static_cast<int>(open.file->size)), 1, points);
  if (font == nullptr) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  open.fonts[points] = font;
  return font;
}

int SdlText::MeasureWidth(std::string_view text, float lineHeight, FontFace face) {
  TTF_Font* font = FontFor(face, lineHeight);
  if (font == nullptr || text.empty()) return 0;
  // A string_view need not end in a zero, which SDL_ttf relies on.
  const std::string line(text);
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) return 0;
  return width;
}

SDL_Surface* SdlText::Render(std::string_view text, float lineHeight, FontFace face) {
  TTF_Font* font = FontFor(face, lineHeight);
  if (font == nullptr || text.empty()) return nullptr;
  const std::string line(text);
  return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace quorrel::sdl
