/*
 * Makes a triangle from three corners in any order and derives its bounding rectangle once; a
 * corner changed later does not update Bounds.
 */
#include "puzzle/triangle_data.h"

#include <algorithm>

#include "platform/format.h"

namespace quorrel {

TriangleData::TriangleData(Vector2 a, Vector2 b, Vector2 c) : p1(a), p2(b), p3(c) {
  const float xMin = std::min({a.x, b.x, c.x});
  const float yMin = std::min({a.y, b.y, c.y});
  const float xMax = std::max({a.x, b.x, c.x});
  const float yMax = std::max({a.y, b.y, c.y});
  // Rect takes a corner and a size: (1, 0), (3, 2), (0, 1) give (0, 0, 3, 2).
  Bounds = Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

std::string TriangleData::ToString() const {
  return Format("a:{0} - b:{1} - c:{2}", p1, p2, p3);
}

}  // namespace quorrel
