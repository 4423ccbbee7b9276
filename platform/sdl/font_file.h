#pragma once
// Finding the font file the game draws its text with.

#include <string>

namespace quorrel::sdl {

inline constexpr const char* kFontFamily = "DejaVu Sans";
inline constexpr const char* kStandardFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Asks fontconfig (fc-match, run directly with a fixed argument vector) for DejaVu Sans, then
// tries the standard path. Empty, with the reason in `error`, when neither gives a readable file.
std::string FindFontFile(std::string* error);

// Runs `argv` (no shell) and returns what it wrote to its standard output, or nothing when it
// could not be started or did not exit with 0.
bool RunForOutput(const char* const* argv, std::string* output);

}  // namespace quorrel::sdl
