// The window's stored placement: what is written reads back the same, anything else reads as no
// placement, and on the displays there are now a size is kept within bounds and a position that
// lies on no display (a monitor unplugged since) is dropped.
#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quorrel {

// gtest finds this by argument-dependent lookup, so it has to stand in quorrel beside the type,
// outside the unnamed namespace below. Without it a failed comparison would show no readable
// placement.
void PrintTo(const WindowPlacement& p, std::ostream* out) {
  *out << WindowPlacementJson(p);
}

namespace {

TEST(WindowPlacement, WhatIsWrittenReadsBackTheSame) {
  const WindowPlacement cases[] = {
      {800, 1000, true, 120, 40, false},
      {1920, 1080, true, -1920, 0, true},  // on a display left of the main one
      {700, 900, false, 0, 0, false},
      {360, 640, true, 0, 0, true},
  };
  // Each placement makes a full trip through its JSON, including a negative x and a window without
  // a position, whose x and y stay 0.
  for (const WindowPlacement& p : cases) {
    SCOPED_TRACE(WindowPlacementJson(p));
    const std::optional<WindowPlacement> read = ParseWindowPlacement(WindowPlacementJson(p));
    // Stops the test here on failure, because reading an empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, p);
  }
}

TEST(WindowPlacement, ATextThatIsNoPlacementReadsAsNone) {
  // One bad member refuses the whole text, even where the rest could be used: an x without a y
  // does not merely cost the position, and a "fullscreen" of 1 is not taken for true.
  const char* const cases[] = {
      "",
      "not json",
      "[800, 600]",
      R"({"height": 600})",
      R"({"width": 800})",
      R"({"width": 0, "height": 600})",
      R"({"width": -800, "height": 600})",
      R"({"width": 800.5, "height": 600})",
      R"({"width": "800", "height": 600})",
      R"({"width": 1e300, "height": 600})",
      R"({"width": 800, "height": 600, "x": 10})",
      R"({"width": 800, "height": 600, "y": 10})",
      R"({"width": 800, "height": 600, "x": 10, "y": null})",
      R"({"width": 800, "height": 600, "x": 2000000, "y": 0})",
      R"({"width": 800, "height": 600, "fullscreen": 1})",
      R"({"width": 800, "height": 600)",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseWindowPlacement(text).has_value());
  }
  // Members it does not know are passed over; without "fullscreen" it was not.
  const auto extra = ParseWindowPlacement(R"({"width": 800, "height": 600, "dpi": 2})");
  ASSERT_TRUE(extra.has_value());
  EXPECT_FALSE(extra->fullscreen);
  EXPECT_FALSE(extra->hasPosition);
}

TEST(WindowPlacement, OnTheDisplaysThereAreNowAPositionOffEveryDisplayIsDropped) {
  const std::vector<DisplayBounds> one{{0, 0, 1920, 1050}};
  // The second display starts where the first ends, at x 1920, so a window at x 2500 lies on it
  // alone.
  const std::vector<DisplayBounds> two{{0, 0, 1920, 1050}, {1920, 0, 2560, 1410}};
  struct Case {
    const char* what;
    std::vector<DisplayBounds> displays;
    WindowPlacement stored;
    WindowPlacement fitted;
  };
  // Part of the window being visible is not enough to keep its position. At x 1800, 120 columns
  // remain and it stays; at x -700, the last 100 remain and it stays. At y -500 a height of 700
  // still reaches down to 200, yet the position goes, as it does at y 1040 with 10 rows left above
  // 1050. A dropped position is expected with x and y back at 0.
  const Case cases[] = {
      {"on the display", one, {800, 1000, true, 100, 20, false}, {800, 1000, true, 100, 20, false}},
      {"on the second display",
       two,
       {800, 1000, true, 2500, 100, true},
       {800, 1000, true, 2500, 100, true}},
      {"the second display is gone",
       one,
       {800, 1000, true, 2500, 100, false},
       {800, 1000, false, 0, 0, false}},
      {"mostly off the right edge, its left end still there",
       one,
       {800, 1000, true, 1800, 20, false},
       {800, 1000, true, 1800, 20, false}},
      {"mostly off the left edge, its right end still there",
       one,
       {800, 1000, true, -700, 20, false},
       {800, 1000, true, -700, 20, false}},
      {"above the display",
       one,
       {800, 700, true, 100, -500, false},
       {800, 700, false, 0, 0, false}},
      {"below the display",
       one,
       {800, 700, true, 100, 1040, false},
       {800, 700, false, 0, 0, false}},
      {"larger than any display",
       one,
       {4000, 3000, true, 0, 0, false},
       {1920, 1050, true, 0, 0, false}},
      {"smaller than the game allows",
       one,
       {100, 100, false, 0, 0, false},
       {kMinimumWindowWidth, kMinimumWindowHeight, false, 0, 0, false}},
      {"no display known: the size stands, the position goes",
       {},
       {800, 1000, true, 100, 20, false},
       {800, 1000, false, 0, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitToDisplays(c.stored, c.displays), c.fitted);
  }
}

}  // namespace
}  // namespace quorrel
