#include "platform/sdl/triangle_split.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quorrel::sdl {
namespace {

// Each cut into four halves the edges: eight cuts bring a triangle across a 500,000-pixel span
// within the limits. Past that it is far off the output (or broken) and is dropped.
constexpr int kMaxCuts = 8;
// However many triangles a mesh has, its pieces stay within this many.
constexpr std::size_t kMostPieces = std::size_t{1} << 20;

std::uint8_t Mid(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a + b + 1) / 2);
}

// The same for (a, b) and (b, a), to the bit: neighbours cutting a shared edge meet exactly.
SplitVertex Midpoint(const SplitVertex& a, const SplitVertex& b) {
  return SplitVertex{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.u + b.u) / 2, (a.v + b.v) / 2,
                     Mid(a.r, b.r),   Mid(a.g, b.g),   Mid(a.b, b.b),   Mid(a.a, b.a)};
}

// How many cuts into four the triangle needs to come within the limits; -1 to drop it.
int CutsNeeded(const SplitVertex& p0, const SplitVertex& p1, const SplitVertex& p2,
               const TriangleLimits& limits) {
  const float doubledArea =
      std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x));
  if (!std::isfinite(doubledArea) || doubledArea <= 0) return -1;
  float area = doubledArea;
  float edge = std::max({std::hypot(p1.x - p0.x, p1.y - p0.y), std::hypot(p2.x - p1.x, p2.y - p1.y),
                         std::hypot(p0.x - p2.x, p0.y - p2.y)});
  for (int cuts = 0; cuts <= kMaxCuts; ++cuts) {
    if (area <= limits.maxDoubledArea && edge <= limits.maxEdge) return cuts;
    area /= 4;
    edge /= 2;
  }
  return -1;
}

void AppendCut(std::vector<SplitVertex>& vertices, std::vector<int>& indices, int i0, int i1,
               int i2, int cuts, bool ownCorners) {
  if (cuts == 0) {
    if (!ownCorners) {
      indices.insert(indices.end(), {i0, i1, i2});
      return;
    }
    const int first = static_cast<int>(vertices.size());
    for (const int corner : {i0, i1, i2})
      vertices.push_back(vertices[static_cast<std::size_t>(corner)]);
    indices.insert(indices.end(), {first, first + 1, first + 2});
    return;
  }
  // Read before the pushes below, which may move the vector.
  const SplitVertex m01 =
      Midpoint(vertices[static_cast<std::size_t>(i0)], vertices[static_cast<std::size_t>(i1)]);
  const SplitVertex m12 =
      Midpoint(vertices[static_cast<std::size_t>(i1)], vertices[static_cast<std::size_t>(i2)]);
  const SplitVertex m20 =
      Midpoint(vertices[static_cast<std::size_t>(i2)], vertices[static_cast<std::size_t>(i0)]);
  const int a = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {m01, m12, m20});
  const int b = a + 1;
  const int c = a + 2;
  AppendCut(vertices, indices, i0, a, c, cuts - 1, ownCorners);
  AppendCut(vertices, indices, a, i1, b, cuts - 1, ownCorners);
  AppendCut(vertices, indices, c, b, i2, cuts - 1, ownCorners);
  AppendCut(vertices, indices, a, b, c, cuts - 1, ownCorners);
}

}  // namespace

TriangleLimits SoftwareRasterLimits(int textureWidth, int textureHeight) {
  // The rasteriser keeps positions with one fraction bit (so areas carry a factor of 4) and
  // multiplies the doubled area by a texel coordinate; a factor of 8 more is the margin.
  const float texels = static_cast<float>(std::max({textureWidth, textureHeight, 1}));
  return TriangleLimits{2147483648.0f / (4 * 8 * texels), 2048};
}

bool WithinLimits(const std::vector<SplitVertex>& vertices, const std::vector<int>& triangles,
                  const TriangleLimits& limits) {
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    if (CutsNeeded(vertices[static_cast<std::size_t>(triangles[t])],
                   vertices[static_cast<std::size_t>(triangles[t + 1])],
                   vertices[static_cast<std::size_t>(triangles[t + 2])], limits) != 0) {
      return false;
    }
  }
  return true;
}

void AppendMeshWithinLimits(std::vector<SplitVertex>& vertices, const std::vector<int>& triangles,
                            std::vector<int>& indices, const TriangleLimits& limits) {
  const std::size_t count = triangles.size() / 3;
  const std::size_t start = indices.size();
  const auto needs = [&](std::size_t t) {
    return CutsNeeded(vertices[static_cast<std::size_t>(triangles[3 * t])],
                      vertices[static_cast<std::size_t>(triangles[3 * t + 1])],
                      vertices[static_cast<std::size_t>(triangles[3 * t + 2])], limits);
  };
  // Most meshes need no cut: their triangles go in as they are, in one pass.
  int cuts = 0;
  for (std::size_t t = 0; t < count; ++t) {
    const int needed = needs(t);
    cuts = std::max(cuts, needed);
    if (needed == 0)
      indices.insert(indices.end(), triangles.begin() + 3 * t, triangles.begin() + 3 * t + 3);
  }
  if (cuts == 0) return;
  indices.resize(start);
  // A mesh of many triangles with one huge one keeps the piece count bounded: what would need
  // more cuts than the bound leaves is dropped.
  while (cuts > 0 && (count << (2 * cuts)) > kMostPieces) --cuts;
  for (std::size_t t = 0; t < count; ++t) {
    const int needed = needs(t);
    if (needed < 0 || needed > cuts) continue;
    AppendCut(vertices, indices, triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2], cuts,
              cuts > 0);
  }
}

}  // namespace quorrel::sdl
