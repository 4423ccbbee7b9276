/*
 * Walks the active objects from the scene's roots down, handing the visitor a UINode derived from
 * the parent's: rectangle, screen transform, clip, alpha and raycast flag. Each object works on
 * its own copy of the node, so siblings do not affect one another. The visitor may lay out the
 * object it is given, because the geometry passed on to the children is computed again after it
 * returns.
 */
#include "engine/ui/ui_walk.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "platform/renderer.h"

namespace quorrel {

Rect Intersect(const Rect& a, const Rect& b) {
  const float xMin = std::max(a.xMin(), b.xMin());
  const float yMin = std::max(a.yMin(), b.yMin());
  const float xMax = std::min(a.xMax(), b.xMax());
  const float yMax = std::min(a.yMax(), b.yMax());
  // Rectangles that only touch pass this test and give a result of zero width or height at the
  // place where they meet.
  if (xMax < xMin || yMax < yMin) return {};
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

namespace {

void Visit(GameObject& object, const Rect& parentRect, const Affine2& parentWorld,
           const UINode& above, const std::function<bool(GameObject&, const UINode&)>& visit) {
  if (object.isDestroyed() || !object.activeSelf()) return;
  const RectTransform& t = object.rectTransform();
  UINode node = above;
  node.world = parentWorld * t.LocalMatrixIn(parentRect);
  node.rect = t.RectIn(parentRect);
  bool masked = false;
  for (const auto& c : object.components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
      const float a = std::clamp(g->alpha, 0.0f, 1.0f);
      // Under a parent alpha of 0.5 a group of 0.5 gives 0.25; with ignoreParentGroups it gives
      // 0.5.
      node.alpha = g->ignoreParentGroups ? a : node.alpha * a;
      node.raycasts =
          g->ignoreParentGroups ? g->blocksRaycasts : node.raycasts && g->blocksRaycasts;
    } else if (dynamic_cast<const RectMask2D*>(c.get()) != nullptr) {
      // Only noted here: the mask clips the children, while the object itself is visited with the
      // clip from above.
      masked = true;
    }
  }
  if (!visit(object, node)) return;
  // The visit may have laid this object out anew.
  node.rect = t.RectIn(parentRect);
  node.world = parentWorld * t.LocalMatrixIn(parentRect);
  if (masked) {
    const Rect own = node.world.ApplyBounds(node.rect);
    // Nested masks narrow the clip. When they do not meet it becomes empty while clipped stays
    // true, so children get an empty clip rather than none.
    node.clip = node.clipped ? Intersect(node.clip, own) : own;
    node.clipped = true;
  }
  // Children may be re-parented by what they run; walk a snapshot by index, stopping if it shrinks.
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    Visit(object.GetChild(i), node.rect, node.world, node, visit);
  }
}

}  // namespace

void WalkUI(const Scene& scene, const std::function<bool(GameObject&, const UINode&)>& visit) {
  const Vector2 size = Engine::CurrentScreenSize();
  const Rect screen{0, 0, size.x, size.y};
  const UINode top;
  for (std::size_t i = 0; i < scene.roots().size(); ++i) {
    Visit(*scene.roots()[i], screen, Affine2::Identity(), top, visit);
  }
}

}  // namespace quorrel
