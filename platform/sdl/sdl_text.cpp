#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>

namespace quorrel::sdl {

namespace {
constexpr int kProbePoints = 64;
// A window being resized asks for many sizes; keep only the recent ones.
constexpr std::size_t kMaxOpenSizes = 24;
}  // namespace

SdlText::~SdlText() {
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

bool SdlText::Open(const std::string& fontPath, std::string* error) {
  TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), kProbePoints);
  if (probe == nullptr) {
    if (error != nullptr) *error = "cannot open the font " + fontPath + ": " + TTF_GetError();
    return false;
  }
  heightPerPoint_ = static_cast<float>(TTF_FontHeight(probe)) / kProbePoints;
  fonts_[kProbePoints] = probe;
  path_ = fontPath;
  return true;
}

TTF_Font* SdlText::FontFor(float lineHeight) {
  if (path_.empty()) return nullptr;
  const int points = std::max(1, static_cast<int>(std::lround(lineHeight / heightPerPoint_)));
  if (auto it = fonts_.find(points); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxOpenSizes) {
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
  }
  TTF_Font* font = TTF_OpenFont(path_.c_str(), points);
  if (font == nullptr) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[points] = font;
  return font;
}

int SdlText::MeasureWidth(std::string_view text, float lineHeight) {
  TTF_Font* font = FontFor(lineHeight);
  if (font == nullptr || text.empty()) return 0;
  const std::string line(text);
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) return 0;
  return width;
}

SDL_Surface* SdlText::Render(std::string_view text, float lineHeight) {
  TTF_Font* font = FontFor(lineHeight);
  if (font == nullptr || text.empty()) return nullptr;
  const std::string line(text);
  return TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace quorrel::sdl
