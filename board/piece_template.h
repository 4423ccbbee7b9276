#pragma once
// The template of the board's piece images: the textured piece, a drop shadow under it, an
// opacity group (so the ghost can hide without a rebuild) and a dark outline over it.

#include "engine/scene.h"
#include "platform/math.h"

namespace quorrel {

struct PieceLook {
  Color outlineColor = Color::FromHex("#12151F");
  Color shadowColor{0, 0, 0, 0.3f};
  Vector2 shadowDistance{0, -6};
};

ObjectTemplate MakePolygonImageTemplate(const PieceLook& look = {});

}  // namespace quorrel
