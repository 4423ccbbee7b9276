// The placement test is vectorised and division-free for speed. These cases hold it to the rule
// written out plainly: nine segment tests per triangle pair, each with its two divisions.

#include <gtest/gtest.h>

#include <random>

#include "puzzle/placement.h"

namespace quorrel {
namespace {

// Solves for the positions t and u of the crossing along each segment and accepts it only strictly
// between the ends. For (0,0)-(2,2) against (0,2)-(2,0), d is -8 and both t and u are -4 / -8 =
// 0.5, so they cross.
bool PlainLinesIntersect(Vector2 l1a, Vector2 l1b, Vector2 l2a, Vector2 l2b) {
  const float d = (l1b.x - l1a.x) * (l2b.y - l2a.y) - (l1b.y - l1a.y) * (l2b.x - l2a.x);
  const float t = ((l1a.y - l2a.y) * (l2b.x - l2a.x) - (l1a.x - l2a.x) * (l2b.y - l2a.y)) / d;
  // Parallel segments make d zero, and t becomes infinite or NaN. The negated form turns NaN away
  // too, which t <= 0 || t >= 1 would let through.
  if (!(t > 0 && t < 1)) return false;
  const float u = ((l1b.x - l1a.x) * (l1a.y - l2a.y) - (l1b.y - l1a.y) * (l1a.x - l2a.x)) / d;
  return u > 0 && u < 1;
}

// Compares the shifted bounding boxes first, where merely touching counts as apart, then looks for
// one crossing pair of edges. A triangle wholly inside another crosses no edge and so gives false.
bool PlainTrianglesOverlap(const TriangleData& t1, const TriangleData& t2, Vector2 o1, Vector2 o2) {
  if (o1.x + t1.Bounds.xMax() <= o2.x + t2.Bounds.xMin() ||
      o1.x + t1.Bounds.xMin() >= o2.x + t2.Bounds.xMax() ||
      o1.y + t1.Bounds.yMax() <= o2.y + t2.Bounds.yMin() ||
      o1.y + t1.Bounds.yMin() >= o2.y + t2.Bounds.yMax()) {
    return false;
  }
  const Vector2 a[3] = {t1.p1 + o1, t1.p2 + o1, t1.p3 + o1};
  const Vector2 b[3] = {t2.p1 + o2, t2.p2 + o2, t2.p3 + o2};
  // Corner index pairs for the three sides; taking them from both triangles gives the nine segment
  // tests.
  const int edges[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& ea : edges) {
    for (const auto& eb : edges) {
      if (PlainLinesIntersect(a[ea[0]], a[ea[1]], b[eb[0]], b[eb[1]])) return true;
    }
  }
  return false;
}

// Only the width and height of the grid bounds are used, placed at ga and gb. A piece without
// triangles overlaps nothing, since the loops find no pair.
bool PlainPolygonsOverlap(const PolygonData& a, Vector2 ga, const PolygonData& b, Vector2 gb) {
  if (ga.x + a.gridBounds.width <= gb.x || ga.x >= gb.x + b.gridBounds.width ||
      ga.y + a.gridBounds.height <= gb.y || ga.y >= gb.y + b.gridBounds.height) {
    return false;
  }
  for (const TriangleData& ta : a.triangles) {
    for (const TriangleData& tb : b.triangles) {
      if (PlainTrianglesOverlap(ta, tb, ga, gb)) return true;
    }
  }
  return false;
}

// Corners on a coarse grid (many shared edges, collinear and touching cases) or anywhere
// (rounding in every product).
class Corners {
 public:
  explicit Corners(unsigned seed) : random_(seed) {}
  Vector2 Next(bool coarse) {
    if (coarse) {
      // Whole numbers from 0 to 8, halved, give steps of 0.5 up to 4. Floats hold these exactly,
      // so touching and collinear cases really are exact.
      std::uniform_int_distribution<int> cell(0, 8);
      return Vector2(static_cast<float>(cell(random_)) / 2, static_cast<float>(cell(random_)) / 2);
    }
    std::uniform_real_distribution<float> any(0, 4);
    return Vector2(any(random_), any(random_));
  }
  TriangleData Triangle(bool coarse) {
    return TriangleData(Next(coarse), Next(coarse), Next(coarse));
  }
  // Lets a test draw its triangle counts from the same seeded generator, so one seed fixes the
  // whole sequence.
  std::mt19937& random() { return random_; }

 private:
  std::mt19937 random_;
};

TEST(PlacementEquivalence, SegmentTestMatchesTheDividingForm) {
  Corners corners(7);
  int crossings = 0;
  for (int i = 0; i < 200000; ++i) {
    const bool coarse = i % 2 == 0;
    const Vector2 a = corners.Next(coarse), b = corners.Next(coarse), c = corners.Next(coarse),
                  d = corners.Next(coarse);
    const bool expected = PlainLinesIntersect(a, b, c, d);
    ASSERT_EQ(placement::LinesIntersect(a, b, c, d), expected)
        << a.ToString() << b.ToString() << c.ToString() << d.ToString();
    // Swapping the segments only swaps the roles of t and u, so the answer must not change.
    ASSERT_EQ(placement::LinesIntersect(c, d, a, b), expected);
    crossings += expected ? 1 : 0;
  }
  EXPECT_GT(crossings, 10000);  // the sample exercises both answers
  EXPECT_LT(crossings, 190000);
}

TEST(PlacementEquivalence, TriangleTestMatchesTheNineSegmentTests) {
  Corners corners(11);
  int overlaps = 0;
  for (int i = 0; i < 100000; ++i) {
    const bool coarse = i % 3 != 0;
    const TriangleData t1 = corners.Triangle(coarse);
    const TriangleData t2 = corners.Triangle(coarse);
    // Offsets stay on the coarse grid even when the corners do not, so boxes often meet exactly at
    // their edges.
    const Vector2 o1 = corners.Next(true);
    const Vector2 o2 = corners.Next(true);
    const bool expected = PlainTrianglesOverlap(t1, t2, o1, o2);
    ASSERT_EQ(placement::TrianglesOverlap(t1, t2, o1, o2), expected)
        << t1.ToString() << " / " << t2.ToString();
    overlaps += expected ? 1 : 0;
  }
  EXPECT_GT(overlaps, 5000);
  EXPECT_LT(overlaps, 95000);
}

TEST(PlacementEquivalence, PieceTestMatchesAllPairsWhateverTheTriangleCounts) {
  Corners corners(13);
  // Counts from 0 to 11 cover empty pieces and numbers that leave a remainder when triangles are
  // handled in groups.
  std::uniform_int_distribution<int> count(0, 11);
  int overlaps = 0;
  for (int i = 0; i < 20000; ++i) {
    const bool coarse = i % 4 != 0;
    PolygonData a, b;
    // Corners lie between 0 and 4, so this rectangle holds all the triangles and the quick
    // rejection cannot hide a real crossing.
    a.gridBounds = Rect(0, 0, 4, 4);
    b.gridBounds = Rect(0, 0, 4, 4);
    for (int n = count(corners.random()); n > 0; --n)
      a.triangles.push_back(corners.Triangle(coarse));
    for (int n = count(corners.random()); n > 0; --n)
      b.triangles.push_back(corners.Triangle(coarse));
    const Vector2 ga = corners.Next(true);
    const Vector2 gb = corners.Next(true);
    const bool expected = PlainPolygonsOverlap(a, ga, b, gb);
    ASSERT_EQ(placement::PolygonsOverlap(a, ga, b, gb), expected) << i;
    ASSERT_EQ(placement::PolygonsOverlap(b, gb, a, ga), expected) << i;
    overlaps += expected ? 1 : 0;
  }
  // Both limits guard against a sample that nearly always gives one answer, which would prove
  // little.
  EXPECT_GT(overlaps, 1000);
  EXPECT_LT(overlaps, 19000);
}

}  // namespace
}  // namespace quorrel
