#pragma once
// Small pieces for the placement tests, in grid units.

#include <initializer_list>

#include "puzzle/polygon_data.h"

namespace quorrel::testing {

inline PolygonData Piece(float width, float height, std::initializer_list<TriangleData> triangles) {
  PolygonData piece;
  piece.gridBounds = Rect(0, 0, width, height);
  piece.triangles.assign(triangles.begin(), triangles.end());
  return piece;
}

// A unit square cut along the diagonal from (0, 0) to (1, 1).
inline PolygonData SquareRising() {
  return Piece(1, 1, {TriangleData({0, 0}, {1, 1}, {0, 1}), TriangleData({0, 0}, {1, 0}, {1, 1})});
}

// A unit square cut along the other diagonal, from (1, 0) to (0, 1).
inline PolygonData SquareFalling() {
  return Piece(1, 1, {TriangleData({0, 0}, {1, 0}, {0, 1}), TriangleData({1, 0}, {1, 1}, {0, 1})});
}

}  // namespace quorrel::testing
