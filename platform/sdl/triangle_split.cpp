#include "platform/sdl/triangle_split.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorrel::sdl {
namespace {

// A triangle across a whole 16384-pixel output needs about a dozen halvings. Past this many a
// triangle is far off the output (or broken) and is dropped, so bad input costs little.
constexpr int kMaxDepth = 16;

float Length(const SplitVertex& a, const SplitVertex& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

std::uint8_t Mid(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a + b + 1) / 2);
}

SplitVertex Midpoint(const SplitVertex& a, const SplitVertex& b) {
  return SplitVertex{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.u + b.u) / 2, (a.v + b.v) / 2,
                     Mid(a.r, b.r),   Mid(a.g, b.g),   Mid(a.b, b.b),   Mid(a.a, b.a)};
}

void Append(std::vector<SplitVertex>& vertices, std::vector<int>& indices, int i0, int i1, int i2,
            const TriangleLimits& limits, int depth) {
  const SplitVertex& p0 = vertices[static_cast<std::size_t>(i0)];
  const SplitVertex& p1 = vertices[static_cast<std::size_t>(i1)];
  const SplitVertex& p2 = vertices[static_cast<std::size_t>(i2)];
  const float doubledArea =
      std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x));
  if (!std::isfinite(doubledArea) || doubledArea <= 0) return;
  const float e01 = Length(p0, p1);
  const float e12 = Length(p1, p2);
  const float e20 = Length(p2, p0);
  const float longest = std::max({e01, e12, e20});
  if (depth == 0) {
    // What the halvings cannot bring within the limits is not cut at all.
    constexpr float kMostPieces = 1 << kMaxDepth;
    if (doubledArea > limits.maxDoubledArea * kMostPieces || longest > limits.maxEdge * 256) return;
  }
  if ((doubledArea <= limits.maxDoubledArea && longest <= limits.maxEdge) || depth >= kMaxDepth) {
    if (depth < kMaxDepth) indices.insert(indices.end(), {i0, i1, i2});
    return;
  }
  // Rotate so that the longest edge runs from a to b; c is the corner across from it.
  int a = i0, b = i1, c = i2;
  if (longest == e12) {
    a = i1, b = i2, c = i0;
  } else if (longest == e20) {
    a = i2, b = i0, c = i1;
  }
  const SplitVertex middle =
      Midpoint(vertices[static_cast<std::size_t>(a)], vertices[static_cast<std::size_t>(b)]);
  vertices.push_back(middle);  // may move the vector: no references past this point
  const int m = static_cast<int>(vertices.size()) - 1;
  Append(vertices, indices, a, m, c, limits, depth + 1);
  Append(vertices, indices, m, b, c, limits, depth + 1);
}

}  // namespace

TriangleLimits SoftwareRasterLimits(int textureWidth, int textureHeight) {
  // The rasteriser keeps positions with one fraction bit (so areas carry a factor of 4) and
  // multiplies the doubled area by a texel coordinate; a factor of 8 more is the margin.
  const float texels = static_cast<float>(std::max({textureWidth, textureHeight, 1}));
  return TriangleLimits{2147483648.0f / (4 * 8 * texels), 2048};
}

void AppendWithinLimits(std::vector<SplitVertex>& vertices, std::vector<int>& indices, int i0,
                        int i1, int i2, const TriangleLimits& limits) {
  Append(vertices, indices, i0, i1, i2, limits, 0);
}

}  // namespace quorrel::sdl
