#pragma once
// The icons of the icon font (Material Icons), drawn as text through the same text path as
// every label: set a Text's font to FontFace::Icons and its text to IconText(icon).

#include <string>

namespace quorrel {

enum class Icon : char32_t {
  Star = 0xE838,
  Lock = 0xE897,
  PlayArrow = 0xE037,
  Check = 0xE5CA,
  ArrowBack = 0xE5C4,
  ArrowForward = 0xE5C8,
  ChevronLeft = 0xE5CB,
  ChevronRight = 0xE5CC,
  Lightbulb = 0xE0F0,
  Refresh = 0xE5D5,
  Settings = 0xE8B8,
  VolumeUp = 0xE050,
  VolumeOff = 0xE04F,
  MusicNote = 0xE405,
  MusicOff = 0xE440,
  Share = 0xE80D,
  Leaderboard = 0xF20C,
  CardGiftcard = 0xE8F6,
  MonetizationOn = 0xE263,
  Close = 0xE5CD,
  Apps = 0xE5C3,
  WifiOff = 0xE648,
  OndemandVideo = 0xE63A,
  SystemUpdate = 0xE62A,
  Warning = 0xE002,
  Undo = 0xE166,
  Redo = 0xE15A,
  ContentCut = 0xE14E,
  MergeType = 0xE252,
};

// The UTF-8 text of one code point.
std::string Utf8(char32_t codepoint);
inline std::string IconText(Icon icon) {
  return Utf8(static_cast<char32_t>(icon));
}

}  // namespace quorrel
