#include "platform/sdl/triangle_split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorrel::sdl {
namespace {

double DoubledArea(const SplitVertex& a, const SplitVertex& b, const SplitVertex& c) {
  return std::fabs(double{b.x - a.x} * (c.y - a.y) - double{b.y - a.y} * (c.x - a.x));
}

// Every piece is within the limits, the pieces cover the triangle exactly, and each corner keeps
// the texture coordinate the whole triangle gives its position.
TEST(TriangleSplit, PiecesAreWithinTheLimitsAndMapThePictureAsTheWholeDid) {
  const TriangleLimits limits = SoftwareRasterLimits(512, 512);
  struct Case {
    SplitVertex a, b, c;
  };
  const Case cases[] = {
      {{0, 0, 0, 1, 255, 255, 255, 255},
       {2000, 0, 1, 1, 255, 255, 255, 255},
       {0, 3500, 0, 0, 255, 255, 255, 255}},
      {{10, 10, 0, 0}, {16000, 20, 1, 0}, {8000, 16000, 0.5f, 1}},
      {{5, 5, 0, 0}, {6, 5, 1, 0}, {5, 6, 0, 1}},  // already small: kept whole
  };
  for (const Case& c : cases) {
    std::vector<SplitVertex> vertices = {c.a, c.b, c.c};
    std::vector<int> indices;
    AppendMeshWithinLimits(vertices, {0, 1, 2}, indices, limits);
    ASSERT_EQ(indices.size() % 3, 0u);
    ASSERT_FALSE(indices.empty());
    double covered = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      const SplitVertex& p = vertices[static_cast<std::size_t>(indices[i])];
      const SplitVertex& q = vertices[static_cast<std::size_t>(indices[i + 1])];
      const SplitVertex& r = vertices[static_cast<std::size_t>(indices[i + 2])];
      EXPECT_LE(DoubledArea(p, q, r), limits.maxDoubledArea);
      EXPECT_LE(std::hypot(q.x - p.x, q.y - p.y), limits.maxEdge);
      covered += DoubledArea(p, q, r);
    }
    const double whole = DoubledArea(c.a, c.b, c.c);
    EXPECT_NEAR(covered, whole, whole * 1e-4);
    for (const SplitVertex& v : vertices) {
      // Barycentric weights of the corner in the whole triangle give the coordinate it must have.
      const double wb = DoubledArea(c.a, v, c.c) / whole;
      const double wc = DoubledArea(c.a, c.b, v) / whole;
      const double wa = 1 - wb - wc;
      EXPECT_NEAR(v.u, wa * c.a.u + wb * c.b.u + wc * c.c.u, 1e-3);
      EXPECT_NEAR(v.v, wa * c.a.v + wb * c.b.v + wc * c.c.v, 1e-3);
    }
  }
}

TEST(TriangleSplit, DegenerateAndNonFiniteTrianglesAreDropped) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<SplitVertex> vertices = {{0, 0}, {inf, 0}, {0, 1}, {0, 0}, {1e30f, 0}, {0, 1e30f}};
  std::vector<int> indices;
  AppendMeshWithinLimits(vertices, {0, 1, 2}, indices, SoftwareRasterLimits(0, 0));
  EXPECT_TRUE(indices.empty());
  AppendMeshWithinLimits(vertices, {3, 4, 5}, indices, SoftwareRasterLimits(0, 0));
  EXPECT_TRUE(indices.empty()) << "too big to cut within the depth bound";
  EXPECT_EQ(vertices.size(), 6u) << "and not cut at all";
}

// A corner of one piece in the middle of another's edge (a "T") rasterises as a dotted seam along
// that edge. Two triangles of a piece sharing an edge, one over the limits and one within them:
// no corner of the pieces may lie inside any piece's edge.
TEST(TriangleSplit, TrianglesSharingAnEdgeCutItAtTheSamePoints) {
  const TriangleLimits limits = SoftwareRasterLimits(512, 512);
  // The shared edge, from (0, 0) to (400, 400), is the big triangle's longest: cut alone, the big
  // one would be halved there and leave its midpoint inside the small one's edge.
  std::vector<SplitVertex> vertices = {
      {0, 0, 0, 0}, {400, 400, 1, 1}, {0, 400, 0, 1}, {300, 150, 0.75f, 0.375f}};
  std::vector<int> indices;
  AppendMeshWithinLimits(vertices, {0, 1, 2, 0, 3, 1}, indices, limits);  // 160000 and 60000
  ASSERT_GT(indices.size(), 6u) << "the big one is cut";
  int inside = 0;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    for (std::size_t k = 0; k < 3; ++k) {
      const SplitVertex& p = vertices[static_cast<std::size_t>(indices[i + k])];
      const SplitVertex& q = vertices[static_cast<std::size_t>(indices[i + (k + 1) % 3])];
      for (const int corner : indices) {
        const SplitVertex& v = vertices[static_cast<std::size_t>(corner)];
        const double cross = double{q.x - p.x} * (v.y - p.y) - double{q.y - p.y} * (v.x - p.x);
        const double along = double{v.x - p.x} * (q.x - p.x) + double{v.y - p.y} * (q.y - p.y);
        const double length = double{q.x - p.x} * (q.x - p.x) + double{q.y - p.y} * (q.y - p.y);
        if (std::fabs(cross) < 1e-3 * length && along > 1e-6 * length &&
            along < length * (1 - 1e-6))
          ++inside;
      }
    }
  }
  EXPECT_EQ(inside, 0);
}

}  // namespace
}  // namespace quorrel::sdl
