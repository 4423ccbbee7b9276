#include "generator/point_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "generator/puzzle_creator.h"

namespace quorrel {
namespace {

// Positions that stress the cells: clusters of nearly equal points (some equal, some just
// apart), points a hair either side of a cell edge, negative, huge and non-finite coordinates.
float Coordinate(std::mt19937& rng) {
  const float base = static_cast<float>(rng() % 9);
  switch (rng() % 8) {
    case 0:
      return base;
    case 1:
      return std::nextafter(base, -1.0f);
    case 2:
      return base + base * 1e-6f * static_cast<float>(rng() % 3);  // on or past the tolerance
    case 3:
      return base + 0.5f;
    case 4:
      return -base - 1e-7f;
    case 5:
      return 3e6f + static_cast<float>(rng() % 3);  // beyond the cells
    case 6:
      return rng() % 4 == 0 ? INFINITY : -0.0f;
    default:
      return base + static_cast<float>(rng() % 1000) / 997.0f;
  }
}

TEST(PointIndexTest, FindsWhatAScanInListOrderFinds) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    Puzzle puzzle;
    PointIndex index;
    for (int i = 0; i < 60; ++i) {
      Point2D* p = puzzle.NewPoint(Coordinate(rng), Coordinate(rng));
      puzzle.points.push_back(p);  // copies of nearly equal points are listed too
      index.Add(p);
    }
    for (int q = 0; q < 200; ++q) {
      const float x = Coordinate(rng);
      const float y = Coordinate(rng);
      ASSERT_EQ(index.Find(x, y), puzzle.GetPoint(x, y))
          << "round " << round << " at " << x << ", " << y;
    }
    for (const Point2D* p : puzzle.points)
      ASSERT_EQ(index.Find(p->x, p->y), puzzle.GetPoint(p->x, p->y));
  }
}

// The straightforward form: for each entry in order, remove every later entry equal to it.
void RemoveCopiesStraightforward(std::vector<Point2D*>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point2D& kept = *points[i];
    std::erase_if(points, [&, at = std::size_t{0}](const Point2D* p) mutable {
      return at++ > i && p->Equals(kept);
    });
  }
}

TEST(PointIndexTest, RemovePointsMatchesTheStraightforwardForm) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    Puzzle puzzle;
    std::vector<Point2D*> points;
    for (int i = 0; i < 50; ++i) {
      // NearlyEqual is not transitive: chains a tolerance apart keep or drop their middle by order.
      points.push_back(rng() % 5 == 0 && !points.empty()
                           ? points[rng() % points.size()]
                           : puzzle.NewPoint(Coordinate(rng), Coordinate(rng)));
    }
    std::vector<Point2D*> expected = points;
    RemoveCopiesStraightforward(expected);
    PuzzleCreator::RemovePoints(points);
    ASSERT_EQ(points, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace quorrel
