#pragma once
// Finding the font files the game draws its text with: Inter Regular and SemiBold (package
// fonts-inter), the Material Icons font (package fonts-material-design-icons-iconfont), and DejaVu
// Sans (package fonts-dejavu-core), which stands in for any of them that is missing.

#include <string>
#include <vector>

#include "platform/result.h"

namespace quorrel::sdl {

inline constexpr const char* kFontFamily = "DejaVu Sans";
inline constexpr const char* kStandardFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kInterRegularPath =
    "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
inline constexpr const char* kInterSemiBoldPath =
    "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf";
inline constexpr const char* kIconFontPath =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// DejaVu Sans at its package's path, else as fontconfig (fc-match, run directly with a fixed
// argument vector) finds it; fails with the advice to install it when neither gives a readable
// file.
Result<std::string> FindFontFile();

struct FontFiles {
  std::string regular;
  std::string semiBold;
  std::string icons;
  // One line per face that fell back to DejaVu Sans (empty when all were found).
  std::string warning;
};

// The three faces; each one missing falls back to the DejaVu Sans file `fallback`. The search
// tries the packages' paths first and asks fontconfig only for a face not there.
FontFiles FindFontFiles(const std::string& fallback);
// The faces of `found` left empty become `fallback`, with one warning naming them all.
FontFiles FallBackToDejaVu(FontFiles found, const std::string& fallback);

// Runs `argv` (no shell) and returns what it wrote to its standard output; fails when it could
// not be started or did not exit with 0.
Result<std::string> RunForOutput(const char* const* argv);

}  // namespace quorrel::sdl
