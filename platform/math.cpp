/*
 * Holds the text forms, colour blending and colour conversions of the engine's value types. Hex
 * text becomes float channels through HexDigit, and float channels become bytes through ToByte,
 * which limits them to 0..255. Text that FromHex cannot read gives white instead of an error.
 */
#include "platform/math.h"

#include <algorithm>

#include "platform/format.h"

namespace quorrel {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint8_t ToByte(float channel) {
  // NaN compares false everywhere; treat it as 0 rather than let the cast be undefined.
  if (!(channel > 0)) return 0;
  if (channel >= 1) return 255;
  // For 0.5 the product is 127.5, which rounds to the even 128.
  return static_cast<std::uint8_t>(RoundHalfEven(channel * 255.0f));
}

}  // namespace

// Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of string concatenation.
std::string Vector2::ToString() const {
  std::string text = "(";
  text += ShortestText(x);
  text += ", ";
  text += ShortestText(y);
  text += ')';
  return text;
}

std::string Rect::ToString() const {
  std::string text = "(x:";
  text += ShortestText(x);
  text += ", y:";
  text += ShortestText(y);
  text += ", width:";
  text += ShortestText(width);
  text += ", height:";
  text += ShortestText(height);
  text += ')';
  return text;
}

Color Color::Lerp(Color a, Color b, float t) {
  // Limits t to 0..1 so the blend does not run past either colour.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Color Color::FromHex(std::string_view hex) {
  if (hex.empty() || hex.front() != '#') return White();
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return White();
  // Alpha stays 1 when the text has six digits, as the loop then fills three channels. The pair
  // "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return White();
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

Color32 Color32::FromColor(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace quorrel
