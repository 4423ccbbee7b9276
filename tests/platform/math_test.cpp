/*
 * Checks the text form of vectors and rectangles, the reading of hex colours and the conversion
 * from float to byte colours. Each check compares a small literal input with an exact expected
 * result.
 */
#include "platform/math.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

TEST(MathTexts, VectorsAndRectanglesUseShortestNumbers) {
  EXPECT_EQ(Vector2(1, -2.5f).ToString(), "(1, -2.5)");
  EXPECT_EQ(Vector2(0.1f, 3).ToString(), "(0.1, 3)");
  EXPECT_EQ(Rect(0, 1, 2.5f, 4).ToString(), "(x:0, y:1, width:2.5, height:4)");
}

TEST(Color, FromHexReadsSixOrEightDigitsAndFallsBackToWhite) {
  EXPECT_EQ(Color::FromHex("#FF0000"), (Color{1, 0, 0, 1}));
  // Digits are read in either case and the fourth pair is alpha: 0x80 is 128, hence 128 / 255.
  EXPECT_EQ(Color::FromHex("#00ff0080"), (Color{0, 1, 0, 128 / 255.0f}));
  EXPECT_EQ(Color32::FromColor(Color::FromHex("#12AbCd")), (Color32{0x12, 0xab, 0xcd, 255}));
  for (const char* bad : {"", "#", "FF0000", "#FF00", "#FF00000", "#GG0000", "#FF0000FF00"}) {
    EXPECT_EQ(Color::FromHex(bad), Color::White()) << bad;
  }
}

TEST(Color, LerpClampsItsParameter) {
  const Color a{0, 0, 0, 0};
  const Color b{1, 0.5f, 0.25f, 1};
  EXPECT_EQ(Color::Lerp(a, b, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
  EXPECT_EQ(Color::Lerp(a, b, -1), a);
  EXPECT_EQ(Color::Lerp(a, b, 2), b);
}

TEST(Color32, FromColorRoundsHalvesToEvenAndClamps) {
  // 2.5 and 3.5 are exact products: halves go to the even neighbour.
  EXPECT_EQ(Color32::FromColor({2.5f / 255, 3.5f / 255, 0.5f, 1}), (Color32{2, 4, 128, 255}));
  // 0.2 * 255 gives 51, while -0.5 and 1.5 lie outside 0 to 1 and end at 0 and 255.
  EXPECT_EQ(Color32::FromColor({-0.5f, 1.5f, 0.2f, 0}), (Color32{0, 255, 51, 0}));
}

}  // namespace
}  // namespace quorrel
