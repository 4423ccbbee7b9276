#pragma once
// A PNG read back for pixel checks, and a colour comparison with a tolerance that explains
// itself when it fails.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/math.h"

namespace quorrel::testing {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // rows from the top

  // An empty picture (0 × 0) when the file cannot be read.
  static Picture Load(const std::string& path);
  Color32 At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Red, green and blue each within `tolerance` (alpha is not compared).
::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance);

}  // namespace quorrel::testing
