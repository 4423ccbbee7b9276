/*
 * Runs ComputeVoronoiEdges on small layouts whose edges can be worked out by hand, on input it
 * must refuse, and on 200 pseudo-random lattice layouts. In the accepting tests sites and a
 * rectangle go in, the Result is asserted to be ok before its edges are taken out, and the edges
 * are then compared with known points or handed to ExpectSoundEdges. That helper looks each site
 * up by id and judges an edge by geometry alone, so it needs no expected answer. The hand-worked
 * cases accept an edge running in either direction.
 */
#include "platform/voronoi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace quorrel {
namespace {

double Distance(const VoronoiPoint& p, const VoronoiSite& s) {
  return std::hypot(p.x - s.x, p.y - s.y);
}

// An unknown id records a failure and then returns the first site, so the caller can carry on with
// a valid reference. The list must therefore not be empty.
const VoronoiSite& SiteById(const std::vector<VoronoiSite>& sites, int id) {
  for (const auto& s : sites) {
    if (s.id == id) return s;
  }
  ADD_FAILURE() << "no site " << id;
  return sites.front();
}

// Every edge: inside the rectangle, equidistant from its two sites, left site on the left,
// near-border ends exactly on the border, never lying along a side.
void ExpectSoundEdges(const std::vector<VoronoiSite>& sites, const VoronoiBounds& b,
                      const std::vector<VoronoiEdge>& edges) {
  for (const VoronoiEdge& e : edges) {
    for (const VoronoiPoint& p : {e.start, e.end}) {
      EXPECT_GE(p.x, b.minX);
      EXPECT_LE(p.x, b.maxX);
      EXPECT_GE(p.y, b.minY);
      EXPECT_LE(p.y, b.maxY);
      const double dl = Distance(p, SiteById(sites, e.leftSite));
      const double dr = Distance(p, SiteById(sites, e.rightSite));
      // A point on the border between two cells is as far from one site as from the other; the
      // tolerance allows for rounding in the end points and in hypot.
      EXPECT_NEAR(dl, dr, 1e-9);
      for (double border : {b.minX, b.maxX}) {
        // An end this close to a border must equal it bit for bit. An x of 2.9999999999 beside a
        // border at 3 fails, and the exact comparisons for alongUpright and alongLevel below
        // depend on that.
        if (std::fabs(p.x - border) < 1e-9) {
          EXPECT_EQ(p.x, border);
        }
      }
      for (double border : {b.minY, b.maxY}) {
        if (std::fabs(p.y - border) < 1e-9) {
          EXPECT_EQ(p.y, border);
        }
      }
    }
    const bool alongUpright = e.start.x == e.end.x && (e.start.x == b.minX || e.start.x == b.maxX);
    const bool alongLevel = e.start.y == e.end.y && (e.start.y == b.minY || e.start.y == b.maxY);
    // An edge of zero length on a border satisfies the equalities too, so it is exempted.
    EXPECT_FALSE((alongUpright || alongLevel) && !(e.start == e.end)) << "a side of the rectangle";
    const VoronoiSite& left = SiteById(sites, e.leftSite);
    // The cross product is positive when the site lies left of the direction of travel. For the
    // edge (3,0) to (0,3) and the site (1,1) it is (-3)(1) - (3)(-2) = 3; run the other way the
    // edge gives -3. A zero-length edge gives 0 and has no left, hence the condition below.
    const double cross =
        (e.end.x - e.start.x) * (left.y - e.start.y) - (e.end.y - e.start.y) * (left.x - e.start.x);
    if (!(e.start == e.end)) {
      EXPECT_GT(cross, 0) << "left site must lie on the left";
    }
  }
}

// Points equally far from (1,1) and (2,2) satisfy x + y = 3, which meets this rectangle at (0,3)
// and (3,0).
TEST(VoronoiTest, TwoDiagonalSitesGiveTheAntiDiagonal) {
  const std::vector<VoronoiSite> sites{{0, 1, 1}, {1, 2, 2}};
  const VoronoiBounds bounds{0, 0, 3, 3};
  std::vector<VoronoiEdge> edges;
  {
    Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, bounds);
    ASSERT_TRUE(made.ok()) << made.error();
    edges = made.ValueOr({});
  }
  ASSERT_EQ(edges.size(), 1u);
  const auto& e = edges.front();
  // Both ends are corners, hit exactly.
  EXPECT_TRUE((e.start == VoronoiPoint{0, 3} && e.end == VoronoiPoint{3, 0}) ||
              (e.start == VoronoiPoint{3, 0} && e.end == VoronoiPoint{0, 3}));
  ExpectSoundEdges(sites, bounds, edges);
}

// The three bisectors are x = 5, y = 5 and y = x. The line y = x does cross the small rectangle,
// but there the site (0,0) is nearer than the other two, so it is an edge only beyond (5,5). In
// the larger rectangle the rays leave the vertex and end at (5,0), (0,5) and (6,6).
TEST(VoronoiTest, ClipsRaysToTheBorderAndLeavesOutsideEdgesOut) {
  const std::vector<VoronoiSite> sites{{0, 0, 0}, {1, 10, 0}, {2, 0, 10}};
  std::vector<VoronoiEdge> edges;
  // The vertex (5, 5) and all three rays lie outside this rectangle.
  {
    Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, {1, 1, 2, 2});
    ASSERT_TRUE(made.ok()) << made.error();
    edges = made.ValueOr({});
  }
  EXPECT_TRUE(edges.empty());

  const VoronoiBounds bounds{0, 0, 6, 6};
  {
    Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, bounds);
    ASSERT_TRUE(made.ok()) << made.error();
    edges = made.ValueOr({});
  }
  ASSERT_EQ(edges.size(), 3u);
  std::vector<VoronoiPoint> far;
  for (const auto& e : edges) {
    // Either end may be the vertex, so the other one is collected as the far end, and the far ends
    // are then looked up without regard to order.
    const bool startIsVertex = e.start == VoronoiPoint{5, 5};
    const bool endIsVertex = e.end == VoronoiPoint{5, 5};
    EXPECT_TRUE(startIsVertex || endIsVertex);
    far.push_back(startIsVertex ? e.end : e.start);
  }
  for (const VoronoiPoint expected : {VoronoiPoint{5, 0}, VoronoiPoint{0, 5}, VoronoiPoint{6, 6}}) {
    EXPECT_NE(std::find(far.begin(), far.end(), expected), far.end())
        << expected.x << "," << expected.y;
  }
  ExpectSoundEdges(sites, bounds, edges);
}

TEST(VoronoiTest, EdgeAlongASideIsNotReturned) {
  // The bisector of these two sites is the line x = 0, the rectangle's left side.
  const std::vector<VoronoiSite> sites{{0, -1, 1}, {1, 1, 1}};
  std::vector<VoronoiEdge> edges;
  {
    Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, {0, 0, 2, 2});
    ASSERT_TRUE(made.ok()) << made.error();
    edges = made.ValueOr({});
  }
  EXPECT_TRUE(edges.empty());
}

// The bisectors are x = 1.5 and x = 2.5. The outer two sites share no edge because the middle one
// lies between them, so two edges are expected, not three.
TEST(VoronoiTest, CollinearSitesGiveParallelLines) {
  const std::vector<VoronoiSite> sites{{0, 1, 1}, {1, 2, 1}, {2, 3, 1}};
  const VoronoiBounds bounds{0, 0, 4, 4};
  std::vector<VoronoiEdge> edges;
  {
    Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, bounds);
    ASSERT_TRUE(made.ok()) << made.error();
    edges = made.ValueOr({});
  }
  ASSERT_EQ(edges.size(), 2u);
  for (const auto& e : edges) {
    EXPECT_EQ(e.start.x, e.end.x);
    // The smaller and larger y are compared because an edge may run up or down.
    EXPECT_EQ(std::fmin(e.start.y, e.end.y), 0);
    EXPECT_EQ(std::fmax(e.start.y, e.end.y), 4);
  }
  ExpectSoundEdges(sites, bounds, edges);
}

// The three refusals are two sites at one point, a coordinate of 1.5, and a rectangle whose width
// is 0. The first must also carry a message.
TEST(VoronoiTest, RefusesRepeatedOrFractionalSites) {
  const Result<std::vector<VoronoiEdge>> repeated =
      ComputeVoronoiEdges({{0, 1, 1}, {1, 1, 1}}, {0, 0, 3, 3});
  EXPECT_FALSE(repeated.ok());
  EXPECT_FALSE(repeated.error().empty());
  EXPECT_FALSE(ComputeVoronoiEdges({{0, 1.5, 1}, {1, 2, 2}}, {0, 0, 3, 3}).ok());
  EXPECT_FALSE(ComputeVoronoiEdges({{0, 1, 1}, {1, 2, 2}}, {0, 0, 0, 3}).ok());
}

TEST(VoronoiTest, RandomLatticeSitesGiveSoundEdges) {
  // A fixed seed and the standard's exact definition of mt19937 give the same sites on each run.
  std::mt19937 engine(7);
  for (int round = 0; round < 200; ++round) {
    // The count runs from 2 to 31. Sites are drawn from an n by n lattice, which has more points
    // than the n needed, so redrawing repeats below can finish.
    const int n = 2 + round % 30;
    std::vector<VoronoiSite> sites;
    std::vector<std::pair<int, int>> used;
    while (static_cast<int>(sites.size()) < n) {
      const int x = 1 + static_cast<int>(engine() % static_cast<unsigned>(n));
      const int y = 1 + static_cast<int>(engine() % static_cast<unsigned>(n));
      if (std::find(used.begin(), used.end(), std::make_pair(x, y)) != used.end()) continue;
      used.emplace_back(x, y);
      // The size before the push serves as the id, so ids run from 0 to n - 1 in step with the
      // positions.
      sites.push_back({static_cast<int>(sites.size()), double(x), double(y)});
    }
    // Coordinates lie between 1 and n, so a side of n + 1 keeps each site at least 1 away from the
    // border.
    const double side = n + 1;
    const VoronoiBounds bounds{0, 0, side, side};
    std::vector<VoronoiEdge> edges;
    {
      Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, bounds);
      ASSERT_TRUE(made.ok()) << made.error();
      edges = made.ValueOr({});
    }
    EXPECT_FALSE(edges.empty());
    ExpectSoundEdges(sites, bounds, edges);
    std::vector<VoronoiEdge> again;
    {
      Result<std::vector<VoronoiEdge>> made = ComputeVoronoiEdges(sites, bounds);
      ASSERT_TRUE(made.ok()) << made.error();
      again = made.ValueOr({});
    }
    // The same input must give the same edges in the same order and direction. The sizes are
    // asserted first because the loop indexes both lists.
    ASSERT_EQ(again.size(), edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const bool same = again[i].start == edges[i].start && again[i].end == edges[i].end &&
                        again[i].leftSite == edges[i].leftSite;
      EXPECT_TRUE(same);
    }
  }
}

}  // namespace
}  // namespace quorrel
