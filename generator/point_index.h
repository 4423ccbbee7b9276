#pragma once
// Points of a list found by position in constant time: the earliest listed point NearlyEqual to
// a given position, as a scan of the list in order would find it. The index only grows; it knows
// the points it was given and their coordinates at that time, so it serves a step in which no
// listed point moves (the diagram's points are gathered, or a list is cleared of copies).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "generator/puzzle.h"

namespace quorrel {

class PointIndex {
 public:
  // The earliest added point nearly equal to (x, y), or null.
  Point2D* Find(float x, float y) const;
  // Adds the point as the next one in list order.
  void Add(Point2D* point);
  std::size_t size() const { return points_.size(); }

 private:
  // Whole-unit cells, for coordinates inside kNearlyEqualRange.
  static std::int64_t Cell(std::int64_t cx, std::int64_t cy) {
    return (cx << 32) ^ (cy & 0xffffffff);
  }

  std::vector<Point2D*> points_;                                        // in the order added
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;  // positions, ascending
  std::vector<std::uint32_t> outside_;  // positions of points too far out (or not finite) for cells
};

// Puzzle::AddPoint and AddEdge for a puzzle whose points are all in `index`, in list order.
void AddPoint(Puzzle& puzzle, PointIndex& index, Point2D* point);
void AddEdge(Puzzle& puzzle, PointIndex& index, Edge2D* edge);

}  // namespace quorrel
