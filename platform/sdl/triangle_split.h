#pragma once
// Cuts triangles small enough for SDL's software rasteriser. Its fixed-point code multiplies a
// triangle's doubled pixel area by texel coordinates in 32-bit integers, and its edge functions
// multiply pixel distances the same way: a textured triangle much bigger than the reference screen
// (a board drawn 4 times its size) overflows them, and the texel it then reads lies outside the
// texture. Cut at edge midpoints, every piece maps the picture exactly as the whole did, since
// texture coordinates and colours are affine across a triangle.
//
// A mesh is cut as a whole: every triangle into four at its edge midpoints, as many times as its
// biggest triangle needs. Two triangles sharing an edge then cut it at the very same points; a
// corner of one lying in the middle of the other's uncut edge leaves a dotted seam of whatever is
// behind when rasterised.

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

// Whether every triangle `triangles` names lies within `limits` as it is.
bool WithinLimits(const std::vector<SplitVertex>& vertices, const std::vector<int>& triangles,
                  const TriangleLimits& limits);

// Appends to `indices` the triangles `triangles` names (triples of indexes into `vertices`), each
// cut into pieces within `limits` as above, in the order given and each triangle's pieces together.
// New corners are appended to `vertices`. Degenerate or non-finite triangles are dropped, and so
// are triangles too big to cut within a bound (a triangle far off any output, or broken).
void AppendMeshWithinLimits(std::vector<SplitVertex>& vertices, const std::vector<int>& triangles,
                            std::vector<int>& indices, const TriangleLimits& limits);

}  // namespace quorrel::sdl
