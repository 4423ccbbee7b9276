#pragma once
// The top-down walk the UI passes share: each active object with its laid-out rectangle, its
// frame on screen, the clip of the masks above it, and the opacity groups' alpha and hits.

#include <functional>

#include "engine/rect_transform.h"

namespace quorrel {

class GameObject;
class Scene;

struct UINode {
  Rect rect;      // laid-out rectangle, local frame
  Affine2 world;  // local frame -> screen
  bool clipped = false;
  Rect clip;  // screen
  float alpha = 1;
  bool raycasts = true;
};

// Visits every object active in the hierarchy, in draw order. `visit` returns false to skip
// the object's children.
void WalkUI(const Scene& scene, const std::function<bool(GameObject&, const UINode&)>& visit);

// The intersection of two rectangles (empty at the origin when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace quorrel
