/*
 * Finds the control a script means in two stages: one walk gathers usable controls in draw order
 * with their screen centres, then backward searches test them, so the topmost match wins. A name
 * match beats a label match, even one drawn above it. ReachesAt settles what covers what with the
 * event system's raycast.
 */
#include "engine/ui/ui_query.h"

#include <vector>

#include "engine/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_walk.h"

namespace quorrel {

namespace {

struct Candidate {
  GameObject* object;
  Vector2 centre;
};

bool UsableControl(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* control = dynamic_cast<const Selectable*>(c.get());
        control != nullptr && control->IsInteractable())
      return true;
  }
  return false;
}

bool ShowsText(GameObject& object, const std::string& text) {
  bool found = false;
  // The walk is not cut short, so once found is set the remaining visits return at once and cannot
  // overwrite it.
  object.Walk([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    const Text* label = o.GetComponent<Text>();
    found = label != nullptr && label->enabled() && label->color().a > 0 && label->text() == text;
  });
  return found;
}

bool FoundByLabel(GameObject& object) {
  // Climbs to the root, since the mark may sit on any ancestor; a disabled mark does not count.
  for (GameObject* o = &object; o != nullptr; o = o->parent()) {
    if (const FoundByNameOnly* mark = o->GetComponent<FoundByNameOnly>();
        mark != nullptr && mark->enabled())
      return false;
  }
  return true;
}

}  // namespace

std::optional<ClickTarget> FindClickTarget(const Scene& scene, const std::string& nameOrText) {
  std::vector<Candidate> controls;
  WalkUI(scene, [&](GameObject& object, const UINode& node) {
    if (node.alpha <= 0 || !node.raycasts) return false;  // nothing below can be seen or pressed
    // The walk goes on below an object that is no usable control, since controls may sit deeper
    // inside it.
    if (!UsableControl(object)) return true;
    const Vector2 centre = node.world.Apply(node.rect.center());
    if (node.clipped && !node.clip.Contains(centre)) return true;
    controls.push_back({&object, centre});
    return true;
  });
  // A control under something else (a popup's dimming layer) cannot be pressed at its centre.
  auto reachable = [](const Candidate& c) { return ReachesAt(*c.object, c.centre); };
  // Drawn last is on top.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if (it->object->name() == nameOrText && reachable(*it))
      return ClickTarget{it->object, it->centre};
  }
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if (FoundByLabel(*it->object) && ShowsText(*it->object, nameOrText) && reachable(*it))
      return ClickTarget{it->object, it->centre};
  }
  return std::nullopt;
}

bool ReachesAt(const GameObject& object, Vector2 screenPoint) {
  UISystem* ui = UISystem::TryGet();
  if (ui == nullptr) return true;
  const GameObject* hit = ui->events().Raycast(screenPoint);
  // A hit on something inside the object counts as a hit on it; a hit on its parent does not, and
  // neither does hitting nothing.
  return hit != nullptr && (hit == &object || hit->IsChildOf(object));
}

}  // namespace quorrel
