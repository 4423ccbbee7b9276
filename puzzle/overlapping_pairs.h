#pragma once
// Every pair of overlapping rectangles among many, found by a sweep along x: a level of many
// pieces costs about as many tests as pieces have neighbours, not the square of their number.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

#include "platform/math.h"

namespace quorrel {

// Calls visit(i, j), i < j, for every pair of rectangles that overlap (touching is apart).
template <typename Visit>
void ForEachOverlappingPair(const std::vector<Rect>& boxes, Visit&& visit) {
  std::vector<std::size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return boxes[a].xMin() < boxes[b].xMin() || (boxes[a].xMin() == boxes[b].xMin() && a < b);
  });
  for (std::size_t a = 0; a < order.size(); ++a) {
    const Rect& r = boxes[order[a]];
    for (std::size_t b = a + 1; b < order.size() && boxes[order[b]].xMin() < r.xMax(); ++b) {
      if (r.Overlaps(boxes[order[b]]))
        visit(std::min(order[a], order[b]), std::max(order[a], order[b]));
    }
  }
}

}  // namespace quorrel
