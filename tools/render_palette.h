#pragma once
// The colours of the level pictures. Pieces step round the colour wheel by the golden angle, so
// any number of them stay apart and neighbours in the file never look alike.

#include <cmath>
#include <cstddef>

#include "platform/math.h"

namespace quorrel::tools {

inline constexpr Color kSheetBackground{0.11f, 0.13f, 0.18f, 1};
inline constexpr Color kBoardColor{0.18f, 0.21f, 0.28f, 1};
inline constexpr Color kGridLineColor{0.96f, 0.96f, 0.93f, 1};
inline constexpr Color kOutlineColor{0.06f, 0.07f, 0.10f, 1};
inline constexpr Color kLabelColor{0.90f, 0.90f, 0.86f, 1};

inline Color HsvColor(float hueDegrees, float saturation, float value) {
  const float h = std::fmod(hueDegrees, 360.0f) / 60.0f;
  const float c = value * saturation;
  const float x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
  const float m = value - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, 1};
}

inline Color PieceColor(std::size_t index) {
  constexpr float kGoldenAngle = 137.50776f;
  constexpr float kFirstHue = 205;  // a calm blue first
  // Alternating lightness keeps two pieces with close hues (every 8th or so) apart.
  const float value = index % 2 == 0 ? 0.93f : 0.82f;
  return HsvColor(kFirstHue + kGoldenAngle * static_cast<float>(index), 0.52f, value);
}

}  // namespace quorrel::tools
