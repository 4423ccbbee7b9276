#pragma once
// Cuts triangles small enough for SDL's software rasteriser. Its fixed-point code multiplies a
// triangle's doubled pixel area by texel coordinates in 32-bit integers, and its edge functions
// multiply pixel distances the same way: a textured triangle much bigger than the reference screen
// (a board drawn 4 times its size) overflows them, and the texel it then reads lies outside the
// texture. Cut at edge midpoints, every piece maps the picture exactly as the whole did, since
// texture coordinates and colours are affine across a triangle.

#include <cstdint>
#include <vector>

namespace quorrel::sdl {

struct SplitVertex {
  float x = 0, y = 0;  // pixels
  float u = 0, v = 0;  // texture coordinates, 0..1
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct TriangleLimits {
  float maxDoubledArea;  // twice the area, in square pixels
  float maxEdge;         // pixels
};

// Limits that keep the rasteriser's products below 2^31 with room to spare, for a texture of the
// given size (0 for none).
TriangleLimits SoftwareRasterLimits(int textureWidth, int textureHeight);

// Appends triangle (i0, i1, i2) of `vertices` to `indices`, first cutting it at the midpoint of
// its longest edge, again and again, until every piece is within `limits`. New corners are
// appended to `vertices`. Degenerate or non-finite triangles are dropped.
void AppendWithinLimits(std::vector<SplitVertex>& vertices, std::vector<int>& indices, int i0,
                        int i1, int i2, const TriangleLimits& limits);

}  // namespace quorrel::sdl
