#pragma once
// One font face (DejaVu Sans) opened at the pixel sizes the game asks for. The UI sizes text by
// the height of its line box, so sizes here are line heights in pixels, not points.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>

namespace quorrel::sdl {

class SdlText {
 public:
  SdlText() = default;
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // Opens the font file once to learn how line height relates to point size.
  bool Open(const std::string& fontPath, std::string* error);
  bool isOpen() const { return !path_.empty(); }

  // Advance width in pixels of `text` on a line `lineHeight` pixels high.
  int MeasureWidth(std::string_view text, float lineHeight);
  // White text on transparent, or null for empty text or a failure. The caller frees it.
  SDL_Surface* Render(std::string_view text, float lineHeight);

 private:
  TTF_Font* FontFor(float lineHeight);

  std::string path_;
  float heightPerPoint_ = 1;
  std::map<int, TTF_Font*> fonts_;  // by point size
};

}  // namespace quorrel::sdl
