#pragma once
// One triangle of a piece, in piece-relative grid units. Its bounding rectangle is computed once,
// when the triangle is made, because the placement test rejects most triangle pairs by it.

#include <string>

#include "platform/math.h"

namespace quorrel {

struct TriangleData {
  Vector2 p1;
  Vector2 p2;
  Vector2 p3;
  Rect Bounds;

  TriangleData() = default;
  TriangleData(Vector2 a, Vector2 b, Vector2 c);

  // "a:{0} - b:{1} - c:{2}" with the three corners, for diagnostics.
  std::string ToString() const;
};

}  // namespace quorrel
