#pragma once
// A rectangle with rounded corners as one mesh (a centre cross and a fan per corner), in a flat
// colour or showing a texture stretched over it: cards, pills, round buttons and pictures of the
// house ads. A radius of half the shorter side makes a pill or a circle.

#include "engine/ui/graphic.h"

namespace quorrel {

class RoundedPanel : public Graphic {
 public:
  float radius = 24;
  TextureHandle texture;

  TextureHandle mainTexture() const override { return texture; }
  void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace quorrel
