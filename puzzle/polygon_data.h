#pragma once
// One piece of a level: its bounding rectangle where it lies in the solved puzzle (grid units,
// lower-left corner and size) and its triangles relative to that corner.

#include <vector>

#include "platform/math.h"
#include "puzzle/triangle_data.h"

namespace quorrel {

struct PolygonData {
  Rect gridBounds;
  std::vector<TriangleData> triangles;
};

}  // namespace quorrel
