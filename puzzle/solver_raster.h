#pragma once
// The raster the solver searches on: a few sample points in every cell, and for each shape of
// piece the samples it covers at position (0, 0). Pieces move by whole cells, so a shape covers
// the same samples, moved, at every position.

#include <cstdint>
#include <vector>

#include "puzzle/polygon_data.h"

namespace quorrel::solver {

inline constexpr double kAreaTolerance = 1e-6;    // cells; as the level check counts an overlap
inline constexpr double kTilingTolerance = 1e-3;  // cells between the pieces' area and the board's
inline constexpr float kCoordinateTolerance = 1e-4f;

double PieceArea(const PolygonData& piece);
// The exact area two pieces share at these positions.
double OverlapArea(const PolygonData& a, Vector2 aAt, const PolygonData& b, Vector2 bAt);

struct Sample {
  int cellX;
  int cellY;
  int kind;  // which of the samples kept per cell
};

// Pieces of one shape, which the search does not tell apart.
struct Shape {
  std::vector<std::int32_t> pieces;
  const PolygonData* polygon = nullptr;
  int cellsWide = 0;
  int cellsHigh = 0;
  int positionsX = 0;  // whole-cell positions inside the board on each axis
  int positionsY = 0;
  // The samples covered at (0, 0) in the order the search meets them (cell by cell, row by
  // row, the kinds of a cell together), so the first is the one the shape must take first.
  std::vector<Sample> samples;
  // The same samples as one bit set per row of cells (bit cellX * kinds + kind), rowWords words
  // each, to be shifted into the board's rows at a position.
  std::vector<std::uint64_t> rows;
  int rowWords = 0;
};

struct Raster {
  std::vector<Shape> shapes;
  int kinds = 0;  // samples kept per cell
};

// Groups the pieces by shape and places the samples. Offsets too near an edge of some piece are
// left out everywhere, so no true solution is ever lost to rounding.
Raster BuildRaster(const std::vector<PolygonData>& pieces, std::int32_t gridSize);

// Whether two pieces cover the same region when both lie at the same position.
bool SameShape(const PolygonData& a, double areaA, const PolygonData& b, double areaB);

}  // namespace quorrel::solver
