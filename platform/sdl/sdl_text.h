#pragma once
// The font faces the game draws text with (the family in two weights and the icon font), each
// opened at the pixel sizes the game asks for. The UI sizes text by the height of its line box,
// so sizes here are line heights in pixels, not points.

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/renderer.h"
#include "platform/result.h"

namespace quorrel::sdl {

class SdlText {
 public:
  SdlText() = default;
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // Opens a face's file once to learn how line height relates to point size.
  Result<void> Open(FontFace face, const std::string& fontPath);
  bool isOpen(FontFace face) const { return !Face(face).path.empty(); }

  // Advance width in pixels of `text` on a line `lineHeight` pixels high.
  int MeasureWidth(std::string_view text, float lineHeight, FontFace face);
  // White text on transparent, or null for empty text or a failure. The caller frees it.
  SDL_Surface* Render(std::string_view text, float lineHeight, FontFace face);

 private:
  // A font file mapped read-only: each size opens from it, and only what FreeType reads of it is
  // paged in, with no copy.
  struct MappedFile {
    MappedFile(void* bytes, std::size_t length) : data(bytes), size(length) {}
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    void* data;
    std::size_t size;
  };
  struct OpenFace {
    std::string path;
    std::unique_ptr<MappedFile> file;
    float heightPerPoint = 1;
    std::map<int, TTF_Font*> fonts;  // by point size
  };
  OpenFace& Face(FontFace face) { return faces_[static_cast<std::size_t>(face)]; }
  const OpenFace& Face(FontFace face) const { return faces_[static_cast<std::size_t>(face)]; }
  TTF_Font* FontFor(FontFace face, float lineHeight);

  std::array<OpenFace, 3> faces_;
};

}  // namespace quorrel::sdl
