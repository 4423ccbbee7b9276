#include "puzzle/solver_raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <utility>

#include "puzzle/level_check.h"

namespace quorrel::solver {
namespace {

// Sample points per cell side, and where they sit in a cell. The offsets are off every line
// through two grid points with small steps, so that on levels with whole corners no sample lies
// on an edge; any that does (or comes closer than kMargin) is dropped in every cell.
constexpr int kRaster = 3;
constexpr int kOffsets = kRaster * kRaster;
constexpr std::array<double, kRaster> kOffsetX = {0.1871, 0.5137, 0.8419};
constexpr std::array<double, kRaster> kOffsetY = {0.1613, 0.4927, 0.8261};
// Wide enough for the slivers an accepted fill may leave (overlaps of up to kAreaTolerance), and
// narrow enough that a level of hundreds of pieces leaves most offsets standing.
constexpr double kMargin = 1e-5;

struct Point {
  double x;
  double y;
};

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::array<Point, 3> Corners(const TriangleData& t) {
  return {Point{t.p1.x, t.p1.y}, Point{t.p2.x, t.p2.y}, Point{t.p3.x, t.p3.y}};
}

// Whether p lies strictly inside the triangle, and whether it is nearer than kMargin to one of its
// edges (where rounding could put it on either side).
struct SampleTest {
  bool inside = false;
  bool near = false;
};

SampleTest TestSample(const std::array<Point, 3>& c, Point p) {
  SampleTest test;
  double side[3];
  for (int e = 0; e < 3; ++e) {
    const Point a = c[static_cast<std::size_t>(e)];
    const Point b = c[static_cast<std::size_t>((e + 1) % 3)];
    side[e] = Cross(a, b, p);
    // Far from the edge's line, the point is far from the edge; only near it is the distance to
    // the segment itself worth its cost.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (side[e] * side[e] < kMargin * kMargin * lengthSquared || lengthSquared == 0) {
      test.near = test.near || SegmentDistance(p, a, b) < kMargin;
    }
  }
  test.inside =
      (side[0] > 0 && side[1] > 0 && side[2] > 0) || (side[0] < 0 && side[1] < 0 && side[2] < 0);
  return test;
}

// The least and greatest x of the triangle between two heights (least above greatest when it
// does not reach between them).
std::pair<double, double> ExtentInBand(const std::array<Point, 3>& c, double yLow, double yHigh) {
  double least = std::numeric_limits<double>::infinity();
  double most = -least;
  const auto take = [&](double x) {
    least = std::min(least, x);
    most = std::max(most, x);
  };
  for (std::size_t e = 0; e < 3; ++e) {
    const Point a = c[e];
    const Point b = c[(e + 1) % 3];
    if (a.y >= yLow && a.y <= yHigh) take(a.x);
    for (const double y : {yLow, yHigh}) {
      if ((a.y < y && b.y > y) || (a.y > y && b.y < y))
        take(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
    }
  }
  return {least, most};
}

Point SampleAt(int cellX, int cellY, int offset) {
  return {cellX + kOffsetX[static_cast<std::size_t>(offset % kRaster)],
          cellY + kOffsetY[static_cast<std::size_t>(offset / kRaster)]};
}

int PositionCount(float extent, std::int32_t gridSize) {
  const float room = static_cast<float>(gridSize) - extent;
  return room < -kCoordinateTolerance
             ? 0
             : static_cast<int>(std::floor(room + kCoordinateTolerance)) + 1;
}

// The offsets a cell covers, bit k for offset k.
using OffsetBits = std::uint16_t;
static_assert(kOffsets <= 16);

struct CellBits {
  OffsetBits* cells;  // row by row
  int wide;
  int high;
};

// An edge as the rows of samples meet it. Beyond twice the margin from every edge's line (in x,
// `reach`), a sample is near no edge and the signs of its sides cannot be mistaken, so whether it
// is inside follows from where the rows cross the edges' lines alone.
struct EdgeLine {
  Point a;
  double slope = 0;     // x per y along the edge
  double reach = -1;    // none: a level edge, whose side is the same all along a row
  bool bounds = false;  // inside lies at greater x than the crossing (else at less)
  double dx = 0;
  double length = 0;
};

// Marks the samples strictly inside the triangle in the cells it reaches; returns the offsets
// that some sample comes too near one of its edges at. A sample that may be near an edge is
// tested on its own; the others in a row are inside between the crossings of the edges' lines.
OffsetBits MarkTriangle(const TriangleData& t, const CellBits& into) {
  const auto corners = Corners(t);
  OffsetBits dropped = 0;
  // Corners are floats: their differences and products of two are exact in doubles, so this
  // sign is the triangle's own, and zero only for three corners on a line.
  const double turn = Cross(corners[0], corners[1], corners[2]);
  std::array<EdgeLine, 3> edges;
  bool degenerate = turn == 0;
  for (std::size_t e = 0; e < 3; ++e) {
    EdgeLine& edge = edges[e];
    const Point b = corners[(e + 1) % 3];
    edge.a = corners[e];
    edge.dx = b.x - edge.a.x;
    const double dy = b.y - edge.a.y;
    edge.length = std::sqrt(edge.dx * edge.dx + dy * dy);
    degenerate = degenerate || edge.length == 0;
    if (dy == 0) continue;
    // The side is dy * (crossing - x): of the triangle's sign on one side of the crossing.
    edge.slope = edge.dx / dy;
    edge.reach = 2 * kMargin * edge.length / std::abs(dy);
    edge.bounds = dy * turn < 0;
  }
  const auto test = [&](int cx, int cy, int k) {
    const SampleTest sample = TestSample(corners, SampleAt(cx, cy, k));
    if (sample.near) dropped = static_cast<OffsetBits>(dropped | (1u << k));
    if (sample.inside) {
      OffsetBits& cell = into.cells[cy * into.wide + cx];
      cell = static_cast<OffsetBits>(cell | (1u << k));
    }
  };
  const int x0 = std::max(0, static_cast<int>(std::floor(t.Bounds.xMin() - kMargin)));
  const int y0 = std::max(0, static_cast<int>(std::floor(t.Bounds.yMin() - kMargin)));
  const int x1 = std::min(into.wide, static_cast<int>(std::ceil(t.Bounds.xMax() + kMargin)));
  const int y1 = std::min(into.high, static_cast<int>(std::ceil(t.Bounds.yMax() + kMargin)));
  for (int cy = y0; cy < y1; ++cy) {
    // Only the cells the triangle reaches within this row (and the margin round it).
    const auto [xMin, xMax] = ExtentInBand(corners, cy - kMargin, cy + 1 + kMargin);
    if (xMin > xMax) continue;
    const int from = std::max(x0, static_cast<int>(std::floor(xMin - kMargin)));
    const int to = std::min(x1, static_cast<int>(std::ceil(xMax + kMargin)));
    for (int row = 0; row < kRaster; ++row) {
      const double y = cy + kOffsetY[static_cast<std::size_t>(row)];
      bool alone = degenerate;  // every sample of the row tested on its own
      double least = -std::numeric_limits<double>::infinity();  // inside between these
      double most = std::numeric_limits<double>::infinity();
      std::array<double, 3> crossing{};
      std::array<double, 3> reach{};
      for (std::size_t e = 0; e < 3; ++e) {
        const EdgeLine& edge = edges[e];
        reach[e] = edge.reach;
        if (edge.reach < 0) {
          const double side = edge.dx * (y - edge.a.y);
          if (std::abs(side) < 2 * kMargin * edge.length) alone = true;
          if (side * turn < 0) most = least;
          continue;
        }
        crossing[e] = edge.a.x + edge.slope * (y - edge.a.y);
        if (edge.bounds) {
          least = std::max(least, crossing[e]);
        } else {
          most = std::min(most, crossing[e]);
        }
      }
      for (int cx = from; cx < to; ++cx) {
        OffsetBits& cell = into.cells[cy * into.wide + cx];
        for (int column = 0; column < kRaster; ++column) {
          const int k = row * kRaster + column;
          const double x = cx + kOffsetX[static_cast<std::size_t>(column)];
          // The comparisons joined without branches: at a triangle's edges they go either way.
          const unsigned mayBeNear = unsigned{alone} |
                                     unsigned{std::abs(x - crossing[0]) < reach[0]} |
                                     unsigned{std::abs(x - crossing[1]) < reach[1]} |
                                     unsigned{std::abs(x - crossing[2]) < reach[2]};
          if (mayBeNear != 0) {
            test(cx, cy, k);
          } else {
            cell =
                static_cast<OffsetBits>(cell | ((unsigned{x > least} & unsigned{x < most}) << k));
          }
        }
      }
    }
  }
  return dropped;
}

// Shapes are found by their size first: a grid of sizes far coarser than the tolerance, where a
// piece looks in its own square and the eight around it, so the shapes compared with each piece
// are the few of about its size, not every shape met so far.
using SizeKey = std::pair<long, long>;
SizeKey KeyOf(const PolygonData& p) {
  constexpr double kSizeGrid = 64;
  return {std::lround(p.gridBounds.width * kSizeGrid),
          std::lround(p.gridBounds.height * kSizeGrid)};
}

std::vector<Shape> GroupShapes(const std::vector<PolygonData>& pieces) {
  std::vector<Shape> shapes;
  std::vector<double> areas;  // per shape
  std::map<SizeKey, std::vector<std::size_t>> bySize;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const double area = PieceArea(pieces[i]);
    const SizeKey key = KeyOf(pieces[i]);
    std::size_t found = shapes.size();
    for (long dx = -1; dx <= 1; ++dx) {
      for (long dy = -1; dy <= 1; ++dy) {
        const auto near = bySize.find({key.first + dx, key.second + dy});
        if (near == bySize.end()) continue;
        for (const std::size_t s : near->second) {
          if (s < found && SameShape(*shapes[s].polygon, areas[s], pieces[i], area)) found = s;
        }
      }
    }
    if (found == shapes.size()) {
      shapes.push_back({});
      shapes.back().polygon = &pieces[i];
      areas.push_back(area);
      bySize[key].push_back(found);
    }
    shapes[found].pieces.push_back(static_cast<std::int32_t>(i));
  }
  return shapes;
}

}  // namespace

double PieceArea(const PolygonData& piece) {
  double area = 0;
  for (const TriangleData& t : piece.triangles) area += TriangleArea(t);
  return area;
}

double OverlapArea(const PolygonData& a, Vector2 aAt, const PolygonData& b, Vector2 bAt) {
  double area = 0;
  for (const TriangleData& ta : a.triangles) {
    for (const TriangleData& tb : b.triangles) area += TriangleIntersectionArea(ta, aAt, tb, bAt);
  }
  return area;
}

bool SameShape(const PolygonData& a, double areaA, const PolygonData& b, double areaB) {
  const Vector2 sa = a.gridBounds.size();
  const Vector2 sb = b.gridBounds.size();
  if (std::abs(sa.x - sb.x) > kCoordinateTolerance || std::abs(sa.y - sb.y) > kCoordinateTolerance)
    return false;
  if (std::abs(areaA - areaB) > kAreaTolerance) return false;
  return std::abs(OverlapArea(a, {}, b, {}) - areaA) <= kAreaTolerance;
}

// Which sample offsets of a cell the search keeps. One too near an edge of some piece, in some
// cell, is left out everywhere: the pieces move by whole cells, so it would be as near at every
// position. Of offsets that every piece covers alike in every cell one is kept: the others would
// tell the search nothing new.
Raster BuildRaster(const std::vector<PolygonData>& pieces, std::int32_t gridSize) {
  Raster raster;
  raster.shapes = GroupShapes(pieces);
  // The offsets each cell of each shape covers, as bits, the shapes one after another.
  std::vector<std::size_t> firstCell(raster.shapes.size() + 1, 0);
  for (std::size_t i = 0; i < raster.shapes.size(); ++i) {
    Shape& s = raster.shapes[i];
    const Rect& b = s.polygon->gridBounds;
    s.cellsWide = std::max(0, static_cast<int>(std::ceil(b.width - kCoordinateTolerance)));
    s.cellsHigh = std::max(0, static_cast<int>(std::ceil(b.height - kCoordinateTolerance)));
    s.positionsX = PositionCount(b.width, gridSize);
    s.positionsY = PositionCount(b.height, gridSize);
    firstCell[i + 1] = firstCell[i] + static_cast<std::size_t>(s.cellsWide * s.cellsHigh);
  }
  std::vector<OffsetBits> covered(firstCell.back(), 0);
  OffsetBits dropped = 0;
  for (std::size_t i = 0; i < raster.shapes.size(); ++i) {
    const Shape& s = raster.shapes[i];
    CellBits cells{covered.data() + firstCell[i], s.cellsWide, s.cellsHigh};
    for (const TriangleData& t : s.polygon->triangles) dropped |= MarkTriangle(t, cells);
  }
  // Two offsets are alike when no cell covers one without the other: compared over the
  // different sets of offsets the cells cover, not over every cell.
  std::vector<bool> met(std::size_t{1} << kOffsets, false);
  std::vector<OffsetBits> sets;
  for (const OffsetBits bits : covered) {
    if (!met[bits]) {
      met[bits] = true;
      sets.push_back(bits);
    }
  }
  const auto alike = [&](int a, int b) {
    return std::all_of(sets.begin(), sets.end(),
                       [&](OffsetBits bits) { return ((bits >> a) & 1) == ((bits >> b) & 1); });
  };
  std::vector<int> kept;
  for (int k = 0; k < kOffsets; ++k) {
    if ((dropped >> k) & 1) continue;
    if (std::none_of(kept.begin(), kept.end(), [&](int other) { return alike(other, k); }))
      kept.push_back(k);
  }
  raster.kinds = static_cast<int>(kept.size());
  // A set of offsets as the kinds kept (bit kind), for the sets the cells cover.
  std::vector<OffsetBits> kindsOf(std::size_t{1} << kOffsets, 0);
  for (const OffsetBits bits : sets) {
    for (int kind = 0; kind < raster.kinds; ++kind) {
      if ((bits >> kept[static_cast<std::size_t>(kind)]) & 1)
        kindsOf[bits] = static_cast<OffsetBits>(kindsOf[bits] | (1u << kind));
    }
  }
  for (std::size_t i = 0; i < raster.shapes.size(); ++i) {
    Shape& s = raster.shapes[i];
    const OffsetBits* first = covered.data() + firstCell[i];
    const OffsetBits* last = covered.data() + firstCell[i + 1];
    std::size_t count = 0;
    for (const OffsetBits* cell = first; cell != last; ++cell)
      count += static_cast<std::size_t>(std::popcount(kindsOf[*cell]));
    s.samples.reserve(count);
    s.rowWords = std::max(1, (s.cellsWide * raster.kinds + 63) / 64);
    s.rows.assign(static_cast<std::size_t>(s.rowWords * s.cellsHigh), 0);
    const OffsetBits* cell = first;
    for (int cy = 0; cy < s.cellsHigh; ++cy) {
      std::uint64_t* row = s.rows.data() + static_cast<std::ptrdiff_t>(cy * s.rowWords);
      for (int cx = 0; cx < s.cellsWide; ++cx, ++cell) {
        const unsigned kinds = kindsOf[*cell];
        if (kinds == 0) continue;
        for (unsigned left = kinds; left != 0; left &= left - 1)
          s.samples.push_back({cx, cy, std::countr_zero(left)});
        // A cell's kinds are neighbouring bits of its row, which may run on into the next word.
        const int bit = cx * raster.kinds;
        row[bit / 64] |= std::uint64_t{kinds} << (bit % 64);
        if (bit % 64 + raster.kinds > 64)
          row[bit / 64 + 1] |= std::uint64_t{kinds} >> (64 - bit % 64);
      }
    }
  }
  return raster;
}

}  // namespace quorrel::solver
