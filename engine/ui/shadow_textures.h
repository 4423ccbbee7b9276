#pragma once
// The soft shadow under rounded shapes, as nine-slice textures: one per whole corner radius, made
// when first asked for and kept while the UI system lasts. A shadow drawn from one is a few
// textured quads, which a software rasteriser copies, instead of two blended layers of triangle
// fans over the whole shape.
//
// The texture is the shadow of a square of side 2r + 3 with corners of radius r: the two layers
// of the palette (kShadowFar fading over kShadowFarFeather units outside the outline, kShadowNear
// over kShadowNearFeather), one texel per reference unit, black with the layers' combined
// opacity. Its corners (r + kShadowFarFeather texels square) go to the shape's corners, the middle
// one of its three middle rows and columns stretches along the straight edges: sampled a texel
// off, as a rasteriser may when a quad is clipped, it gives the same.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/renderer.h"

namespace quorrel {

inline constexpr float kShadowFarFeather = 14;
inline constexpr float kShadowNearFeather = 5;

class ShadowTextures {
 public:
  struct Slice {
    TextureHandle texture;
    int radius = 0;  // of the corners, in reference units (and texels)
    int corner = 0;  // texels of each corner: radius + the far feather
    int side = 0;    // of the texture: 2 * corner + 3
  };

  explicit ShadowTextures(TextureSource* textures) : textures_(textures) {}
  ~ShadowTextures();
  ShadowTextures(const ShadowTextures&) = delete;
  ShadowTextures& operator=(const ShadowTextures&) = delete;

  // The slice for corners of `radius` units (0 and up); null when there is no texture source or
  // it could not make the texture.
  const Slice* For(int radius);

  // The texture's RGBA pixels, rows from the top (side × side × 4 bytes).
  static std::vector<std::uint8_t> Pixels(int radius);

 private:
  TextureSource* textures_;
  std::map<int, Slice> slices_;
};

}  // namespace quorrel
