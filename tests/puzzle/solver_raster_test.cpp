// The solver's raster against the plain definition: every sample of every cell of a shape tested
// against every triangle, with the offsets and margin the raster uses. The raster may take any
// short cut, but must keep and drop the same samples.

#include "puzzle/solver_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace quorrel::solver {
namespace {

// Sample k of a cell takes column k % 3 and row k / 3, so k = 5 lies at (0.8419, 0.4927). No
// offset is a multiple of a quarter, so upright and level edges on a quarter grid stay clear of
// every sample.
constexpr std::array<double, 3> kOffsetX = {0.1871, 0.5137, 0.8419};
constexpr std::array<double, 3> kOffsetY = {0.1613, 0.4927, 0.8261};
// In grid units, like the corners of the triangles.
constexpr double kMargin = 1e-5;

// The expected result: kinds is how many of the nine sample positions survive, and each
// Sample::kind is a number below it.
struct Plain {
  std::vector<std::vector<Sample>> samples;  // per shape
  int kinds = 0;
};

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line from o
// to a the point b lies: (0,0), (1,0), (0,1) gives 1.
double Cross(double ox, double oy, double ax, double ay, double bx, double by) {
  return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
}

// Projects the point onto the line and clamps t to 0..1, so beyond an end the distance is to that
// end. An edge whose two corners coincide keeps t = 0 and is measured as a point, which avoids
// dividing by zero.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Works in three passes: test every sample, choose the positions to keep, then list the samples
// inside. The shape list and the cell counts come from the raster under test, so they are taken as
// given here.
Plain PlainRaster(const Raster& raster) {
  std::vector<std::vector<std::array<bool, 9>>> inside(raster.shapes.size());
  // One array for all shapes: a single edge too near position k in any cell of any shape removes k
  // everywhere, so a kind means the same offset in every shape.
  std::array<bool, 9> dropped{};
  for (std::size_t s = 0; s < raster.shapes.size(); ++s) {
    const Shape& shape = raster.shapes[s];
    inside[s].assign(static_cast<std::size_t>(shape.cellsWide * shape.cellsHigh), {});
    for (int cell = 0; cell < shape.cellsWide * shape.cellsHigh; ++cell) {
      for (int k = 0; k < 9; ++k) {
        // Cells are numbered row by row: in a shape three cells wide, cell 5 is column 2, row 1.
        const double px = cell % shape.cellsWide + kOffsetX[static_cast<std::size_t>(k % 3)];
        const double py = cell / shape.cellsWide + kOffsetY[static_cast<std::size_t>(k / 3)];
        for (const TriangleData& t : shape.polygon->triangles) {
          const std::array<std::array<double, 2>, 3> c = {
              {{t.p1.x, t.p1.y}, {t.p2.x, t.p2.y}, {t.p3.x, t.p3.y}}};
          std::array<double, 3> side{};
          for (std::size_t e = 0; e < 3; ++e) {
            const auto& a = c[e];
            const auto& b = c[(e + 1) % 3];
            side[e] = Cross(a[0], a[1], b[0], b[1], px, py);
            // Measured for every edge, even when the sample lies outside the triangle or the edge
            // is an inner seam between two triangles of the piece.
            if (SegmentDistance(px, py, a[0], a[1], b[0], b[1]) < kMargin)
              dropped[static_cast<std::size_t>(k)] = true;
          }
          // Either sign will do because triangles may wind either way. The three values add up to
          // twice the triangle's area, so a triangle with no area holds no sample.
          if ((side[0] > 0 && side[1] > 0 && side[2] > 0) ||
              (side[0] < 0 && side[1] < 0 && side[2] < 0)) {
            inside[s][static_cast<std::size_t>(cell)][static_cast<std::size_t>(k)] = true;
          }
        }
      }
    }
  }
  // Two positions are alike when no cell of any shape has one inside and the other outside. For
  // pieces made only of whole cells all surviving positions are alike, and one kind is left.
  const auto alike = [&](int a, int b) {
    for (const auto& cells : inside) {
      for (const auto& cell : cells) {
        if (cell[static_cast<std::size_t>(a)] != cell[static_cast<std::size_t>(b)]) return false;
      }
    }
    return true;
  };
  // Holds the lowest position of each group of alike ones, ascending. Its index becomes the kind,
  // so this order must match the raster's numbering.
  std::vector<int> kept;
  for (int k = 0; k < 9; ++k) {
    if (dropped[static_cast<std::size_t>(k)]) continue;
    if (std::none_of(kept.begin(), kept.end(), [&](int other) { return alike(other, k); }))
      kept.push_back(k);
  }
  Plain plain;
  plain.kinds = static_cast<int>(kept.size());
  for (std::size_t s = 0; s < raster.shapes.size(); ++s) {
    const Shape& shape = raster.shapes[s];
    plain.samples.emplace_back();
    // Cells row by row, then kinds within a cell: the caller compares the lists entry by entry, so
    // the order counts too.
    for (int cell = 0; cell < shape.cellsWide * shape.cellsHigh; ++cell) {
      for (int kind = 0; kind < plain.kinds; ++kind) {
        if (inside[s][static_cast<std::size_t>(cell)]
                  [static_cast<std::size_t>(kept[static_cast<std::size_t>(kind)])])
          plain.samples.back().push_back({cell % shape.cellsWide, cell / shape.cellsWide, kind});
      }
    }
  }
  return plain;
}

void ExpectPlain(const std::vector<PolygonData>& pieces, std::int32_t gridSize) {
  const Raster raster = BuildRaster(pieces, gridSize);
  const Plain plain = PlainRaster(raster);
  // A failed ASSERT leaves only this function, so the calling test goes on with its next level.
  ASSERT_EQ(raster.kinds, plain.kinds);
  for (std::size_t s = 0; s < raster.shapes.size(); ++s) {
    const Shape& shape = raster.shapes[s];
    const std::vector<Sample>& expected = plain.samples[s];
    ASSERT_EQ(shape.samples.size(), expected.size()) << "shape " << s;
    std::size_t bits = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Sample& got = shape.samples[i];
      EXPECT_EQ(got.cellX, expected[i].cellX);
      EXPECT_EQ(got.cellY, expected[i].cellY);
      EXPECT_EQ(got.kind, expected[i].kind);
      // Each cell takes raster.kinds neighbouring bits in its row. With 9 kinds, cell 7 and kind 2
      // give bit 65, which is bit 1 of the row's second word.
      const int bit = got.cellX * raster.kinds + got.kind;
      EXPECT_TRUE((shape.rows[static_cast<std::size_t>(got.cellY * shape.rowWords + bit / 64)] >>
                   (bit % 64)) &
                  1);
    }
    // The loop above shows that every expected sample has its bit; the equal total shows that no
    // other bit is set.
    for (const std::uint64_t word : shape.rows)
      bits += static_cast<std::size_t>(std::popcount(word));
    EXPECT_EQ(bits, expected.size()) << "shape " << s;
  }
}

// The bounds start at (0, 0) and reach to the largest corner, so corners must not be negative or
// they would fall outside them.
PolygonData PieceOf(std::vector<TriangleData> triangles) {
  PolygonData piece;
  float width = 0;
  float height = 0;
  for (const TriangleData& t : triangles) {
    width = std::max({width, t.p1.x, t.p2.x, t.p3.x});
    height = std::max({height, t.p1.y, t.p2.y, t.p3.y});
  }
  piece.gridBounds = Rect(0, 0, width, height);
  piece.triangles = std::move(triangles);
  return piece;
}

TEST(SolverRaster, KeepsTheSamplesOfThePlainTestOnOddTriangles) {
  // Level edges on and off the sample rows, slivers, corners on a line, a corner twice, and edges
  // passing a sample within, at about and beyond the margin.
  const float nearX = 1.5137f + 0.6e-5f;  // an upright edge just beside a column of samples
  const std::vector<std::vector<PolygonData>> levels = {
      {PieceOf({TriangleData({0, 0}, {3, 0}, {0, 3}), TriangleData({3, 0}, {3, 3}, {0, 3})})},
      {PieceOf({TriangleData({0, 0.1613f}, {4, 0.1613f}, {2, 3}),
                TriangleData({0, 0}, {4, 0.02f}, {4, 0.01f})})},
      {PieceOf({TriangleData({0, 0}, {2, 1}, {4, 2}), TriangleData({1, 1}, {1, 1}, {3, 2}),
                TriangleData({0, 0}, {5, 1}, {0, 4})})},
      {PieceOf({TriangleData({nearX, 0}, {nearX, 3}, {0, 3})}),
       PieceOf({TriangleData({1.5137f + 3e-5f, 0}, {1.5137f + 3e-5f, 3}, {3, 0})})},
      {PieceOf({TriangleData({0.25f, 0.5f}, {7.75f, 1.125f}, {3.5f, 6.875f}),
                TriangleData({7.75f, 1.125f}, {8, 7}, {3.5f, 6.875f})})},
  };
  for (std::size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPlain(levels[i], 9);
  }
}

TEST(SolverRaster, KeepsTheSamplesOfThePlainTestOnRandomPieces) {
  // The fixed seed repeats the same levels on each run, so a failing step and level can be met
  // again.
  std::mt19937 random(7);
  // Corners on fine grids and anywhere, as levels with and without whole corners have them.
  for (const float step : {1.0f, 0.25f, 0.0f}) {
    for (int level = 0; level < 40; ++level) {
      std::uniform_real_distribution<float> coordinate(0, 7);
      const auto corner = [&] {
        float x = coordinate(random);
        float y = coordinate(random);
        if (step > 0) {
          // Rounds to the nearest multiple of step: 3.3 with step 0.25 becomes 3.25. Step 0 skips
          // this and leaves the corner as drawn.
          x = std::round(x / step) * step;
          y = std::round(y / step) * step;
        }
        return Vector2(x, y);
      };
      std::vector<PolygonData> pieces;
      for (int p = 0; p < 4; ++p) {
        std::vector<TriangleData> triangles;
        // Corners are drawn independently, so triangles may overlap, wind either way or, on the
        // coarse grid, collapse to a line or point.
        for (int t = 0; t < 3; ++t) triangles.emplace_back(corner(), corner(), corner());
        pieces.push_back(PieceOf(std::move(triangles)));
      }
      SCOPED_TRACE(testing::Message() << "step " << step << " level " << level);
      ExpectPlain(pieces, 8);
    }
  }
}

}  // namespace
}  // namespace quorrel::solver
