/*
 * Checks how sites become Voronoi edges and then closed polygons, along with the helper steps in
 * between. Tests with fixed sites mostly build through FromSites, so the polygons can be worked
 * out by hand; others call a single step on points and edges laid out for one case. Points and
 * edges are shared by pointer, so some checks compare pointers to see which object was kept, while
 * others compare coordinates. A sweep over seeded random puzzles checks the rules that must hold
 * whatever the layout.
 */
#include "generator/puzzle_creator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/log.h"

namespace quorrel {
namespace {

using Corners = std::vector<std::pair<float, float>>;

// Sorting lets a test compare corners whichever corner the polygon starts at and whichever way it
// runs. Doubled corners are kept, so they make the comparison fail.
Corners SortedCorners(const Polygon& polygon) {
  Corners corners;
  for (const Point2D* p : polygon.points) corners.emplace_back(p->x, p->y);
  std::sort(corners.begin(), corners.end());
  return corners;
}

// A puzzle of the given side made from the given sites, up to (and including) clean-up.
Result<std::unique_ptr<Puzzle>> FromSites(int gridSize, const std::vector<VoronoiSite>& sites) {
  auto puzzle = std::make_unique<Puzzle>();
  puzzle->gridSize = gridSize;
  puzzle->fortuneSites = sites;
  const double side = gridSize;
  {
    // EXPECT is used because a gtest ASSERT macro cannot stand in a function that returns a value.
    // After a failure the edge list is empty and the build still goes on.
    Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, {0, 0, side, side});
    EXPECT_TRUE(made.ok()) << made.error();
    puzzle->vEdges = made.ValueOr({});
  }
  QUORREL_TRY(PuzzleCreator::BuildFromDiagram(*puzzle));
  return puzzle;
}

TEST(PuzzleCreatorTest, OneShapeGivesNoPolygons) {
  RandomSource random(1);
  const auto made = PuzzleCreator::CreatePuzzle(1, random);
  ASSERT_TRUE(made) << made.error();
  const std::unique_ptr<Puzzle>& puzzle = made.value();
  EXPECT_EQ(puzzle->gridSize, 2);
  ASSERT_EQ(puzzle->fortuneSites.size(), 1u);
  EXPECT_EQ(puzzle->fortuneSites[0].x, 1);
  EXPECT_EQ(puzzle->fortuneSites[0].y, 1);
  EXPECT_TRUE(puzzle->vEdges.empty());
  EXPECT_TRUE(puzzle->polygons.empty());
}

// The line halfway between (1, 1) and (2, 2) is x + y = 3, which meets the square of side 3
// exactly at the corners (0, 3) and (3, 0). Each cell has this one edge and needs two border edges
// through a third corner to close.
TEST(PuzzleCreatorTest, TwoDiagonalSitesGiveTwoRightTriangles) {
  const auto made = FromSites(3, {{0, 1, 1}, {1, 2, 2}});
  ASSERT_TRUE(made) << made.error();
  const std::unique_ptr<Puzzle>& puzzle = made.value();
  ASSERT_EQ(puzzle->polygons.size(), 2u);
  // The first cell processed takes the corner (3, 3); the second must go round by (0, 0).
  EXPECT_EQ(SortedCorners(*puzzle->polygons[0]), (Corners{{0, 3}, {3, 0}, {3, 3}}));
  EXPECT_EQ(SortedCorners(*puzzle->polygons[1]), (Corners{{0, 0}, {0, 3}, {3, 0}}));
  for (const Polygon* polygon : puzzle->polygons) {
    EXPECT_EQ(polygon->edges.size(), 3u);
    std::vector<Point2D*> unconnected;
    EXPECT_TRUE(PuzzleCreator::IsPolygonClosed(*polygon, unconnected));
  }
}

// Sites at y = 1, 2 and 3 are parted by the lines y = 1.5 and y = 2.5. The middle cell has these
// two edges and four loose ends, two on x = 0 and two on x = 4, so one straight border edge per
// side closes it.
TEST(PuzzleCreatorTest, BandAcrossTheSquareIsJoinedOnBothSides) {
  Puzzle puzzle;
  puzzle.gridSize = 4;
  {
    Result<std::vector<VoronoiEdge>> made =
        ComputeVoronoiEdges({{0, 1, 1}, {1, 1, 2}, {2, 1, 3}}, {0, 0, 4, 4});
    ASSERT_TRUE(made.ok()) << made.error();
    puzzle.vEdges = made.ValueOr({});
  }
  PuzzleCreator::PopulatePolygons(puzzle, puzzle.vEdges);
  ASSERT_EQ(puzzle.polygons.size(), 3u);
  Polygon* band = nullptr;
  for (Polygon* p : puzzle.polygons) {
    if (p->edges.size() == 2) band = p;
  }
  ASSERT_NE(band, nullptr);
  std::vector<Point2D*> unconnected;
  EXPECT_FALSE(PuzzleCreator::IsPolygonClosed(*band, unconnected));
  ASSERT_EQ(unconnected.size(), 4u);
  const std::size_t edgesBefore = puzzle.edges.size();
  PuzzleCreator::ConnectSameLinePoints(puzzle, *band, unconnected);
  EXPECT_TRUE(unconnected.empty());
  EXPECT_EQ(band->edges.size(), 4u);
  EXPECT_EQ(puzzle.edges.size(), edgesBefore + 2);
  EXPECT_TRUE(band->edges[2]->isBorderEdge);
  EXPECT_TRUE(PuzzleCreator::IsPolygonClosed(*band, unconnected));
}

// Equals has a tolerance, but grouping goes by the exact text. Both edges share the point far, so
// that end is joined, while a and b land in separate groups with one edge end each. The polygon
// counts as open although the gap is within the tolerance.
TEST(PuzzleCreatorTest, GroupingKeyFollowsTheExactText) {
  Point2D a(1, 2);
  Point2D b(1.000001f, 2);  // NearlyEqual to a, but another number text
  Point2D c(1, 2);
  ASSERT_TRUE(a.Equals(b));
  EXPECT_NE(PuzzleCreator::GroupingKey(a), PuzzleCreator::GroupingKey(b));
  EXPECT_EQ(PuzzleCreator::GroupingKey(a), PuzzleCreator::GroupingKey(c));
  Point2D far(5, 5);
  Polygon polygon;
  Edge2D e1(&a, &far, false);
  Edge2D e2(&far, &b, false);
  polygon.edges = {&e1, &e2};
  std::vector<Point2D*> unconnected;
  EXPECT_FALSE(PuzzleCreator::IsPolygonClosed(polygon, unconnected));
  EXPECT_EQ(unconnected, (std::vector<Point2D*>{&a, &b}));
}

// The groups are kept by the coordinates' bits; they must part and join points as the text does.
TEST(PuzzleCreatorTest, GroupingBitsPartPointsAsTheTextDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With the lowest bit set the value is still NaN but can have other bits, so a plain comparison
  // of raw bits could part what the text joins.
  const float otherNan = std::bit_cast<float>(std::bit_cast<std::uint32_t>(nan) | 1u);
  const std::pair<Point2D, Point2D> pairs[] = {
      {{1, 2}, {1, 2}},        {{1, 2}, {1.000001f, 2}},     {{0.0f, 3}, {-0.0f, 3}},
      {{3, 0.0f}, {3, -0.0f}}, {{0.1f, 0.2f}, {0.1f, 0.2f}}, {{nan, 1}, {otherNan, 1}},
      {{nan, 1}, {-nan, 1}},   {{1e-30f, 0}, {0, 0}},        {{7, 7}, {7, 7.0000005f}},
  };
  for (const auto& [a, b] : pairs) {
    // Compares two verdicts instead of naming an expected one: a pair passes when bits and text
    // both join it or both part it. The pair with 7.0000005f tests direct neighbours, as floats
    // just above 7 are about 4.8e-7 apart.
    EXPECT_EQ(PuzzleCreator::GroupingBits(a) == PuzzleCreator::GroupingBits(b),
              PuzzleCreator::GroupingKey(a) == PuzzleCreator::GroupingKey(b))
        << PuzzleCreator::GroupingKey(a) << " and " << PuzzleCreator::GroupingKey(b);
  }
}

TEST(PuzzleCreatorTest, PointOnLineOnlyStrictlyInsideAxisParallelSegments) {
  struct Case {
    Point2D p;
    Point2D a;
    Point2D b;
    bool on;
  };
  const Case cases[] = {
      {{0, 1}, {0, 0}, {0, 3}, true},   // inside a vertical segment
      {{0, 1}, {0, 3}, {0, 0}, true},   // either order
      {{0, 0}, {0, 0}, {0, 3}, false},  // an end is not on the segment
      {{0, 3}, {0, 0}, {0, 3}, false},
      {{2, 3}, {0, 3}, {3, 3}, true},  // horizontal
      {{2, 2}, {0, 3}, {3, 3}, false},
      {{1, 1}, {0, 0}, {2, 2}, false},  // neither horizontal nor vertical
      {{1, 4}, {1, 0}, {1, 3}, false},  // beyond the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PuzzleCreator::IsPointOnLine(c.p, c.a, c.b), c.on)
        << c.p.ToString() << " on " << c.a.ToString() << "-" << c.b.ToString();
  }
}

// With y pointing up, clockwise runs (0, 4), (4, 4), (4, 0), (0, 0). A corner lies on two sides,
// and the step must take the one that leads on: from (4, 4) clockwise to (4, 0), counter-clockwise
// to (0, 4).
TEST(PuzzleCreatorTest, NextCornersAlongTheBorder) {
  Puzzle puzzle;
  const float s = 4;
  struct Case {
    Point2D p;
    std::optional<std::pair<float, float>> clockwise;
    std::optional<std::pair<float, float>> counterClockwise;
  };
  const Case cases[] = {
      {{0, s}, {{s, s}}, {{0, 0}}},         {{2, s}, {{s, s}}, {{0, s}}},
      {{s, 2}, {{s, 0}}, {{s, s}}},         {{2, 0}, {{0, 0}}, {{s, 0}}},
      {{0, 2}, {{0, s}}, {{0, 0}}},         {{s, s}, {{s, 0}}, {{0, s}}},
      {{2, 2}, std::nullopt, std::nullopt},  // on no side
  };
  for (const Case& c : cases) {
    const Point2D* cw = PuzzleCreator::GetNextCornerClockwise(puzzle, c.p, s);
    const Point2D* ccw = PuzzleCreator::GetNextCornerCounterClockwise(puzzle, c.p, s);
    ASSERT_EQ(cw != nullptr, c.clockwise.has_value()) << c.p.ToString();
    ASSERT_EQ(ccw != nullptr, c.counterClockwise.has_value()) << c.p.ToString();
    if (cw != nullptr) {
      EXPECT_EQ(std::make_pair(cw->x, cw->y), *c.clockwise) << c.p.ToString();
    }
    if (ccw != nullptr) {
      EXPECT_EQ(std::make_pair(ccw->x, ccw->y), *c.counterClockwise) << c.p.ToString();
    }
  }
}

// The ends (0, 1) and (4, 2) share neither x nor y, so no straight border edge can join them and
// the pairing must report an error.
TEST(PuzzleCreatorTest, UnpairableEndsAndOffBorderTargetsEndWithAnError) {
  Puzzle puzzle;
  puzzle.gridSize = 4;
  Point2D* p = puzzle.NewPoint(0, 1);
  Point2D* q = puzzle.NewPoint(4, 2);
  Polygon polygon;
  polygon.AddEdge(puzzle.NewEdge(p, q, false));
  const auto pairs = PuzzleCreator::GetUnconnectedPointPairs(polygon, {p, q});
  EXPECT_FALSE(pairs);
  EXPECT_NE(pairs.error().find("no partner"), std::string::npos) << pairs.error();

  // The walk from a border point to an inner point must stop after going round once.
  Point2D* inner = puzzle.NewPoint(2, 2);
  const auto path = PuzzleCreator::GetPointPath(puzzle, {}, p, inner, 4);
  EXPECT_FALSE(path);
  EXPECT_NE(path.error().find("never reaches"), std::string::npos) << path.error();

  Polygon open;
  const Result<void> connected = PuzzleCreator::ConnectPolygon(puzzle, open, inner, p, 4);
  EXPECT_FALSE(connected);
  EXPECT_NE(connected.error().find("no side"), std::string::npos) << connected.error();
}

// There are two ways round from (0, 3) to (3, 0). The corner (3, 3) belongs to another polygon, so
// the walk must go by (0, 0), which gives three points.
TEST(PuzzleCreatorTest, BorderWalkAvoidsCornersOfOtherPolygons) {
  Puzzle puzzle;
  Point2D* from = puzzle.NewPoint(0, 3);
  Point2D* to = puzzle.NewPoint(3, 0);
  Polygon owner;
  owner.points = {puzzle.NewPoint(3, 3)};
  const auto walk = PuzzleCreator::GetPointPath(puzzle, {&owner}, from, to, 3);
  ASSERT_TRUE(walk && walk.value().has_value()) << walk.error();
  const std::vector<Point2D*>& path = *walk.value();
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0], from);
  EXPECT_EQ((path[1]->x), 0);
  EXPECT_EQ((path[1]->y), 0);
  EXPECT_EQ(path[2], to);
  // A point of another polygon inside the only stretch blocks both walks.
  owner.points.push_back(puzzle.NewPoint(0, 1));
  // Now (3, 3) blocks the way clockwise and (0, 1), between (0, 3) and (0, 0), blocks the other.
  // The outcome is a success holding an empty optional, kept apart from the error for a target
  // that is not on the border.
  const auto blocked = PuzzleCreator::GetPointPath(puzzle, {&owner}, from, to, 3);
  ASSERT_TRUE(blocked) << "blocked is not an error by itself: " << blocked.error();
  EXPECT_FALSE(blocked.value().has_value());
}

TEST(PuzzleCreatorTest, CornerVerdicts) {
  // Puts one neighbour at (1, 0) and the other at the given angle and distance from the corner.
  // One edge starts at the corner and the other ends there, so the far end has to be found in
  // either slot.
  auto verdict = [](float degrees, float lengthB = 1) {
    const float r = degrees * 0.0174532924f;
    Point2D c(0, 0);
    Point2D a(1, 0);
    Point2D b(lengthB * std::cos(r), lengthB * std::sin(r));
    Edge2D e1(&c, &a, false);
    Edge2D e2(&b, &c, false);
    return PuzzleCreator::JudgeCorner(c, &e1, &e2);
  };
  EXPECT_EQ(verdict(19.9f), SnapMove::Rejected);
  EXPECT_EQ(verdict(20.5f), SnapMove::Accepted);
  EXPECT_EQ(verdict(90), SnapMove::Accepted);
  EXPECT_EQ(verdict(0, 2), SnapMove::Rejected);   // folded onto each other
  EXPECT_EQ(verdict(45, 0), SnapMove::Rejected);  // a neighbour on the corner
  Point2D c(0, 0);
  Point2D a(1, 0);
  Edge2D only(&c, &a, false);
  // With one edge there is no angle to judge, which is a verdict of its own and not a rejection.
  EXPECT_EQ(PuzzleCreator::JudgeCorner(c, &only, nullptr), SnapMove::OpenCorner);
}

// a and a2 are separate objects with equal coordinates. The lists are compared by pointer, so the
// test also shows that the earlier object survives.
TEST(PuzzleCreatorTest, RemovePointsKeepsTheFirstOfEqualPoints) {
  Puzzle puzzle;
  Point2D* a = puzzle.NewPoint(0, 0);
  Point2D* b = puzzle.NewPoint(1, 0);
  Point2D* a2 = puzzle.NewPoint(0, 0);
  std::vector<Point2D*> points{a, b, a2, b, a};
  PuzzleCreator::RemovePoints(points);
  EXPECT_EQ(points, (std::vector<Point2D*>{a, b}));
  std::vector<Edge2D*> edges{puzzle.NewEdge(a, a2, false), puzzle.NewEdge(a, b, false)};
  PuzzleCreator::RemovePoints(edges);
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0]->point2, b);
}

TEST(PuzzleCreatorTest, GeneratedPuzzlesAreCleanAndClosed) {
  for (int seed = 0; seed < 60; ++seed) {
    // The sizes run from 2 to 15 shapes, and the seed also fixes the random source, so a failing
    // seed can be run again.
    const int shapes = 2 + seed % 14;
    RandomSource random(static_cast<std::uint64_t>(seed));
    const auto made = PuzzleCreator::CreatePuzzle(shapes, random);
    if (!made) {
      EXPECT_FALSE(made.error().empty()) << "a failure always says why";
      continue;
    }
    const std::unique_ptr<Puzzle>& puzzle = made.value();
    EXPECT_EQ(puzzle->gridSize, shapes + 1);
    EXPECT_EQ(puzzle->fortuneSites.size(), static_cast<std::size_t>(shapes));
    // Border walks append their corners to the puzzle's own lists twice; none may be left.
    for (std::size_t i = 0; i < puzzle->points.size(); ++i) {
      for (std::size_t j = i + 1; j < puzzle->points.size(); ++j) {
        EXPECT_FALSE(puzzle->points[i]->Equals(*puzzle->points[j])) << "seed " << seed;
      }
    }
    for (const Edge2D* e : puzzle->edges) EXPECT_FALSE(e->point1->Equals(*e->point2));
    for (const Polygon* polygon : puzzle->polygons) {
      std::vector<Point2D*> unconnected;
      EXPECT_TRUE(PuzzleCreator::IsPolygonClosed(*polygon, unconnected)) << "seed " << seed;
      for (std::size_t i = 0; i < polygon->points.size(); ++i) {
        for (std::size_t j = i + 1; j < polygon->points.size(); ++j) {
          EXPECT_FALSE(polygon->points[i]->Equals(*polygon->points[j]));
        }
      }
      for (const Edge2D* e : polygon->edges) EXPECT_FALSE(e->point1->Equals(*e->point2));
    }
  }
}

// ba has its own points and runs the other way, so a match goes by coordinates, not by pointer or
// direction. The polygon none shares just the point a with ab, which is not enough. p3 matches as
// well but comes third in the list.
TEST(PuzzleCreatorTest, PolygonsWithEdgeStopsAtTwo) {
  Puzzle puzzle;
  Point2D* a = puzzle.NewPoint(0, 0);
  Point2D* b = puzzle.NewPoint(1, 0);
  Edge2D* ab = puzzle.NewEdge(a, b, false);
  Edge2D ba(puzzle.NewPoint(1, 0), puzzle.NewPoint(0, 0), false);
  Polygon p1, p2, p3, none;
  p1.AddEdge(ab);
  p2.AddEdge(&ba);
  p3.AddEdge(ab);
  none.AddEdge(puzzle.NewEdge(a, puzzle.NewPoint(0, 1), false));
  EXPECT_EQ(PuzzleCreator::GetPolygonsWithEdge(*ab, {&none, &p1, &p2, &p3}),
            (std::vector<Polygon*>{&p1, &p2}));
}

}  // namespace
}  // namespace quorrel
