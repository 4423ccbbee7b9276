/*
 * Keeps listed points in whole-unit cells so that a tolerant position search touches few of them,
 * yet gives the same answer as a scan in list order. Points that are not finite or lie too far out
 * go to a separate list that is searched as well. The AddPoint and AddEdge functions grow a
 * puzzle's list and its index in step, which the matching order of the two depends on.
 */
#include "generator/point_index.h"

#include <cmath>
#include <limits>

namespace quorrel {
namespace {

bool Indexable(float v, float range) {
  return std::isfinite(v) && std::fabs(v) < range;
}

}  // namespace

// Works on positions in the list, not on pointers: the smallest matching position wins whichever
// cell it comes from, and the largest uint32 value stands for no match yet.
Point2D* PointIndex::Find(float x, float y) const {
  std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
  auto consider = [&](std::uint32_t position) {
    const Point2D& p = *points_[position];
    if (position < best && NearlyEqual(p.x, x) && NearlyEqual(p.y, y)) best = position;
  };
  if (Indexable(x, kNearlyEqualRange) && Indexable(y, kNearlyEqualRange)) {
    // Within the indexed range a nearly equal coordinate is less than kNearlyEqualReach away, so a
    // neighbouring cell is looked in only when the position is that close to its side.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto cx = static_cast<std::int64_t>(fx);
    const auto cy = static_cast<std::int64_t>(fy);
    // For example x = 2.1 looks in cells 1 and 2, x = 2.9 in 2 and 3, and x = 2.5 in cell 2 alone.
    const std::int64_t x0 = x - fx < kNearlyEqualReach ? cx - 1 : cx;
    const std::int64_t x1 = fx + 1 - x < kNearlyEqualReach ? cx + 1 : cx;
    const std::int64_t y0 = y - fy < kNearlyEqualReach ? cy - 1 : cy;
    const std::int64_t y1 = fy + 1 - y < kNearlyEqualReach ? cy + 1 : cy;
    for (std::int64_t i = x0; i <= x1; ++i) {
      for (std::int64_t j = y0; j <= y1; ++j) {
        const auto cell = cells_.find(Cell(i, j));
        if (cell == cells_.end()) continue;
        // Ascending: the first match is the cell's earliest.
        for (const std::uint32_t position : cell->second) {
          if (position >= best) break;
          consider(position);
        }
      }
    }
  } else {
    // A position just past the range can still match a point just inside it, so everything is
    // scanned.
    for (std::uint32_t position = 0; position < points_.size(); ++position) consider(position);
    return best == std::numeric_limits<std::uint32_t>::max() ? nullptr : points_[best];
  }
  // The reverse case: a position inside the range may match a point kept outside the cells.
  for (const std::uint32_t position : outside_) consider(position);
  return best == std::numeric_limits<std::uint32_t>::max() ? nullptr : points_[best];
}

void PointIndex::Add(Point2D* point) {
  const auto position = static_cast<std::uint32_t>(points_.size());
  points_.push_back(point);
  if (Indexable(point->x, kNearlyEqualRange) && Indexable(point->y, kNearlyEqualRange)) {
    const auto cx = static_cast<std::int64_t>(std::floor(point->x));
    const auto cy = static_cast<std::int64_t>(std::floor(point->y));
    cells_[Cell(cx, cy)].push_back(position);
  } else {
    outside_.push_back(position);
  }
}

// When an equal point is listed already, neither list grows; the caller's edge still refers to its
// own point object.
void AddPoint(Puzzle& puzzle, PointIndex& index, Point2D* point) {
  if (index.Find(point->x, point->y) != nullptr) return;
  puzzle.points.push_back(point);
  index.Add(point);
}

void AddEdge(Puzzle& puzzle, PointIndex& index, Edge2D* edge) {
  AddPoint(puzzle, index, edge->point1);
  AddPoint(puzzle, index, edge->point2);
  puzzle.edges.push_back(edge);
}

}  // namespace quorrel
