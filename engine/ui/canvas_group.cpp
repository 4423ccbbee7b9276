#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/game_object.h"

namespace quorrel {

namespace {
// Visits the enabled groups from `object` upward until one ignores its parents. Controls ask
// every frame, so this walks the components in place rather than collecting them.
template <typename Visit>
void ForGroups(const GameObject& object, Visit visit) {
  for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (g == nullptr || c->isDestroyed() || !g->enabled()) continue;
      visit(*g);
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const GameObject& object) {
  float alpha = 1;
  ForGroups(object, [&](const CanvasGroup& g) { alpha *= std::clamp(g.alpha, 0.0f, 1.0f); });
  return alpha;
}

bool GroupsAllowInteraction(const GameObject& object) {
  bool allowed = true;
  ForGroups(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable; });
  return allowed;
}

bool GroupsAllowRaycasts(const GameObject& object) {
  bool allowed = true;
  ForGroups(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts; });
  return allowed;
}

void Canvas::Awake() {
  rectTransform().StretchToParent();
}

Rect RectMask2D::ScreenRect() const {
  return rectTransform().WorldBounds();
}

}  // namespace quorrel
