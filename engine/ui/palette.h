#pragma once
// The game's colours, in one place: every screen, popup and widget takes its colours from here.
// Dark ink background, raised surfaces, one accent colour per meaning.

#include "platform/math.h"

namespace quorrel::palette {

constexpr Color Rgb(unsigned hex, float alpha = 1) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
          static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
          alpha};
}

inline constexpr Color kBackgroundBottom = Rgb(0x161A26);
inline constexpr Color kBackgroundTop = Rgb(0x1E2436);
inline constexpr Color kSurface = Rgb(0x242A3D);
inline constexpr Color kRaisedSurface = Rgb(0x2E3550);
inline constexpr Color kOutline = Rgb(0x3A4260);
inline constexpr Color kText = Rgb(0xF4F1EA);
inline constexpr Color kMutedText = Rgb(0xA6AEC6);
inline constexpr Color kPrimary = Rgb(0x6C8CFF);
inline constexpr Color kPrimaryPressed = Rgb(0x5872E0);
inline constexpr Color kSuccess = Rgb(0x4CCB8A);
inline constexpr Color kStar = Rgb(0xFFD24A);
inline constexpr Color kCoin = Rgb(0xFFB23E);
inline constexpr Color kLocked = Rgb(0x59617E);
inline constexpr Color kDanger = Rgb(0xFF6B6B);
inline constexpr Color kPieceOutline = Rgb(0x12151F);
// Under popups.
inline constexpr Color kDim = {0, 0, 0, 0.55f};
// The soft shadow under cards: two layers.
inline constexpr Color kShadowNear = {0, 0, 0, 0.20f};
inline constexpr Color kShadowFar = {0, 0, 0, 0.10f};
inline constexpr Vector2 kShadowOffset = {0, -6};

// Accent colours that stay apart for the common kinds of colour blindness (after the
// Okabe–Ito set), for piece motifs and per-pack accents.
inline constexpr Color kAccents[] = {Rgb(0xE69F00), Rgb(0x56B4E9), Rgb(0x009E73), Rgb(0xF0E442),
                                     Rgb(0x0072B2), Rgb(0xD55E00), Rgb(0xCC79A7), Rgb(0xBBBBBB)};
inline constexpr int kAccentCount = 8;

// The five themes list items take in turn: a tinted card, the progress track and its fill.
struct Theme {
  Color card;
  Color track;
  Color fill;
};
inline constexpr Theme kThemes[] = {
    {Rgb(0x25304F), Rgb(0x3A4A7E), Rgb(0x6C8CFF)},  // blue
    {Rgb(0x1F363A), Rgb(0x2F5A5C), Rgb(0x4CCB8A)},  // green
    {Rgb(0x312741), Rgb(0x4E3D69), Rgb(0xC48BFF)},  // violet
    {Rgb(0x373024), Rgb(0x5A4B2E), Rgb(0xFFB23E)},  // amber
    {Rgb(0x382631), Rgb(0x5C3A4B), Rgb(0xFF7E9D)},  // rose
};
inline constexpr int kThemeCount = 5;

// Sizes of type at the reference resolution.
inline constexpr float kTitleSize = 56;
inline constexpr float kHeaderSize = 36;
inline constexpr float kCardTitleSize = 28;
inline constexpr float kBodySize = 22;
inline constexpr float kCaptionSize = 18;

// Corner radii.
inline constexpr float kCardRadius = 24;
inline constexpr float kButtonRadius = 18;

}  // namespace quorrel::palette
