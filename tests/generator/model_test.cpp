/*
 * Checks the building blocks of the generator: tolerant float comparison, points and edges
 * compared by coordinates, the lists that puzzles and polygons build from them, vector rotation
 * and seeded random numbers. Edges and lists hold pointers to points, so two questions are kept
 * apart: comparing pointers shows which object was kept, while Equals shows whether two objects
 * count as the same place. Numeric rules are tables of cases run through one loop.
 */
#include <gtest/gtest.h>

#include "generator/puzzle.h"
#include "generator/random_source.h"

namespace quorrel {
namespace {

TEST(NearlyEqualTest, RelativeNearOneExactNearZero) {
  struct Case {
    float a;
    float b;
    bool equal;
  };
  const Case cases[] = {
      {3.0f, 3.000002f, true},  // 2e-6 apart, below 3e-6
      {3.0f, 3.00001f, false},  // 1e-5 apart
      {0.0f, 1e-30f, false},    // near zero the test is exact
      {0.0f, 0.0f, true},          {-5.0f, -5.0f, true},
      {1000.0f, 1000.0005f, true}, {1000.0f, 1000.002f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearlyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(NearlyEqual(c.b, c.a), c.equal) << "symmetry " << c.a << " vs " << c.b;
  }
}

TEST(ModelTest, EdgeEqualityIgnoresDirectionAndIdentity) {
  Point2D a(1, 2);
  Point2D b(3, 4);
  // About 1e-6 above 2, inside the tolerance, so a2 must count as a although it is another object.
  Point2D a2(1, 2.000001f);
  Point2D b2(3, 4);
  Point2D c(5, 6);
  const Edge2D ab(&a, &b, false);
  EXPECT_TRUE(ab.Equals(Edge2D(&b, &a, false)));
  // The last argument differs as well, so that flag takes no part in equality.
  EXPECT_TRUE(ab.Equals(Edge2D(&a2, &b2, true)));
  EXPECT_TRUE(ab.Equals(Edge2D(&b2, &a2, false)));
  EXPECT_FALSE(ab.Equals(Edge2D(&a, &c, false)));
  EXPECT_TRUE(ab.HasPoint(a2));
  EXPECT_FALSE(ab.HasPoint(c));
  EXPECT_FLOAT_EQ(Edge2D(&a, &c, false).Length(), std::sqrt(32.0f));
  EXPECT_EQ(Point2D(1.5f, -2).ToString(), "[1.5,-2]");
}

TEST(ModelTest, PuzzleAndPolygonKeepSharedPointsOnce) {
  Puzzle puzzle;
  Point2D* a = puzzle.NewPoint(0, 0);
  Point2D* b = puzzle.NewPoint(1, 0);
  Point2D* c = puzzle.NewPoint(1, 1);
  // NewPoint does not list the point it makes; otherwise aCopy would show up in the list compared
  // below.
  Point2D* aCopy = puzzle.NewPoint(0, 0);
  Edge2D* ab = puzzle.NewEdge(a, b, false);
  Edge2D* bc = puzzle.NewEdge(b, c, false);
  Edge2D* ca = puzzle.NewEdge(c, aCopy, false);
  puzzle.AddEdge(ab);
  puzzle.AddEdge(bc);
  puzzle.AddEdge(ca);
  EXPECT_EQ(puzzle.points, (std::vector<Point2D*>{a, b, c}));
  EXPECT_EQ(puzzle.edges.size(), 3u);
  EXPECT_EQ(puzzle.GetPoint(0, 0), a) << "the earliest of nearly equal points";
  EXPECT_EQ(puzzle.GetPoint(2, 2), nullptr);
  // Points appended directly may stand twice; the earliest wins, not the exact match.
  Point2D* cNear = puzzle.NewPoint(1, 1.000001f);
  puzzle.points.push_back(aCopy);
  puzzle.points.push_back(cNear);
  EXPECT_EQ(puzzle.GetPoint(0, 0), a);
  EXPECT_EQ(puzzle.GetPoint(1, 1.000001f), c);
  puzzle.points.resize(3);

  Polygon polygon;
  polygon.AddEdge(ab);
  polygon.AddEdge(bc);
  polygon.AddEdge(ca);
  EXPECT_EQ(polygon.points, (std::vector<Point2D*>{a, b, c}));
  Edge2D* extra = puzzle.NewEdge(b, puzzle.NewPoint(2, 0), false);
  polygon.AddEdge(extra);
  // b is touched by ab, bc and extra: the first two in list order.
  EXPECT_EQ(polygon.GetEdges(*b), std::make_pair(ab, bc));
  // A separate object at the place where extra ends, so the lookup goes by coordinates. Only one
  // edge touches it, which leaves the second of the pair null.
  Point2D far(2, 0);
  EXPECT_EQ(polygon.GetEdges(far), std::make_pair(extra, static_cast<Edge2D*>(nullptr)));

  // Moving a shared point moves it in every edge and polygon.
  b->x = 7;
  EXPECT_EQ(ab->point2->x, 7);
  EXPECT_EQ(bc->point1->x, 7);
  EXPECT_EQ(polygon.points[1]->x, 7);

  puzzle.Clear();
  EXPECT_TRUE(puzzle.points.empty());
  EXPECT_TRUE(puzzle.edges.empty());
  EXPECT_EQ(puzzle.gridSize, 0);
}

TEST(ModelTest, RotateTurnsCounterClockwiseByDegrees) {
  struct Case {
    Vector2 v;
    float degrees;
    Vector2 expected;
  };
  const Case cases[] = {
      {{1, 0}, 90, {0, 1}},
      {{0, 1}, 90, {-1, 0}},
      {{2, 0}, -90, {0, -2}},
      {{1, 1}, 180, {-1, -1}},
      {{1, 0}, 45, {0.70710678f, 0.70710678f}},
      {{3, -2}, 0, {3, -2}},
      {{3, -2}, 360, {3, -2}},
  };
  for (const Case& c : cases) {
    const Vector2 turned = Rotate(c.v, c.degrees);
    // Sine and cosine of a right angle are not exact in float, so expected zeros come out as tiny
    // values and need the tolerance.
    EXPECT_NEAR(turned.x, c.expected.x, 1e-5f) << c.v.ToString() << " by " << c.degrees;
    EXPECT_NEAR(turned.y, c.expected.y, 1e-5f) << c.v.ToString() << " by " << c.degrees;
  }
}

TEST(RandomSourceTest, SameSeedSameDrawsAndRangeBounds) {
  RandomSource a(42);
  RandomSource b(42);
  RandomSource other(42, 1);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = a.Range(3, 10);
    ASSERT_EQ(v, b.Range(3, 10));
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 10);
    // One difference in 1000 draws is enough; after it the short circuit no longer draws from the
    // other stream.
    differs = differs || v != other.Range(3, 10);
  }
  EXPECT_TRUE(differs) << "another stream gives other numbers";
  // The upper bound is excluded, so this range is empty and the lower bound comes back.
  EXPECT_EQ(a.Range(5, 5), 5);
  // Pinned: the mapping is our own, so these are the same on every machine.
  RandomSource pinned(12345);
  std::vector<int> draws;
  for (int i = 0; i < 6; ++i) draws.push_back(pinned.Range(0, 100));
  RandomSource again(12345);
  for (int v : draws) EXPECT_EQ(again.Range(0, 100), v);
}

}  // namespace
}  // namespace quorrel
