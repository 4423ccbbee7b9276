#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_walk.h"

namespace quorrel {

namespace {

// The object is still a live part of the scene (it may have been destroyed since it was stored;
// only its address is compared, never dereferenced, until it is found).
bool IsLive(const Scene* scene, const GameObject* object) {
  if (scene == nullptr || object == nullptr) return false;
  // A handler may have switched scenes: the old one is gone and must not be walked.
  if (Engine* engine = Engine::TryGet();
      engine != nullptr && engine->activeScene() != scene) {
    return false;
  }
  bool found = false;
  scene->Walk([&](GameObject& o) { found = found || &o == object; });
  return found && !object->isDestroyed();
}

template <typename Handler>
Handler* HandlerOn(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<Handler*>(c.get())) return h;
  }
  return nullptr;
}

// The object itself or its nearest ancestor with a handler of the kind.
template <typename Handler>
GameObject* HandlerObject(GameObject* object) {
  for (GameObject* o = object; o != nullptr; o = o->parent()) {
    if (HandlerOn<Handler>(*o) != nullptr) return o;
  }
  return nullptr;
}

}  // namespace

Scene* EventSystem::scene() const {
  Engine* engine = Engine::TryGet();
  return engine != nullptr ? engine->activeScene() : nullptr;
}

// Calls `call` on every live, enabled handler of the kind on `object`. A handler may destroy
// objects or switch scenes; each call checks again that the object and the scene still stand.
template <typename Handler, typename Call>
static void Execute(Scene* scene, GameObject* object, Call call) {
  if (!IsLive(scene, object)) return;
  std::vector<Component*> targets;
  for (const auto& c : object->components()) {
    if (dynamic_cast<Handler*>(c.get()) != nullptr) targets.push_back(c.get());
  }
  for (Component* c : targets) {
    if (!IsLive(scene, object)) return;
    // The component may have been removed from the object meanwhile.
    const auto& now = object->components();
    if (std::none_of(now.begin(), now.end(), [&](const auto& p) { return p.get() == c; })) continue;
    if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    call(*dynamic_cast<Handler*>(c));
  }
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPosition) const {
  std::vector<GameObject*> hits;
  const Scene* s = scene();
  if (s == nullptr) return hits;
  WalkUI(*s, [&](GameObject& object, const UINode& node) {
    if (!node.raycasts) return true;
    if (node.clipped && !node.clip.Contains(screenPosition)) return true;
    bool targeted = false;
    for (const auto& c : object.components()) {
      if (c->isDestroyed() || !c->enabled()) continue;
      if (auto* g = dynamic_cast<const Graphic*>(c.get()); g != nullptr && g->raycastTarget)
        targeted = true;
    }
    if (!targeted) return true;
    bool invertible = false;
    const Affine2 inverse = node.world.Inverse(&invertible);
    if (invertible && node.rect.Contains(inverse.Apply(screenPosition))) hits.push_back(&object);
    return true;
  });
  std::reverse(hits.begin(), hits.end());
  return hits;
}

GameObject* EventSystem::Raycast(Vector2 screenPosition) const {
  const std::vector<GameObject*> hits = RaycastAll(screenPosition);
  return hits.empty() ? nullptr : hits.front();
}

void EventSystem::PointerDown(int pointerId, Vector2 screenPosition) {
  // A second press of a held pointer (a lost release) ends the first one.
  if (pointers_.contains(pointerId)) PointerUp(pointerId, screenPosition);
  Scene* s = scene();
  PointerEventData data;
  data.pointerId = pointerId;
  data.position = screenPosition;
  data.pressPosition = screenPosition;
  data.eligibleForClick = true;
  data.pointerEnter = Raycast(screenPosition);
  GameObject* press = HandlerObject<IPointerDownHandler>(data.pointerEnter);
  data.pointerPress =
      press != nullptr ? press : HandlerObject<IPointerClickHandler>(data.pointerEnter);
  data.pointerDrag = HandlerObject<IDragHandler>(data.pointerEnter);
  clickTargets_[pointerId] = HandlerObject<IPointerClickHandler>(data.pointerEnter);
  pointers_[pointerId] = data;
  Execute<IPointerDownHandler>(s, press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(int pointerId, Vector2 screenPosition) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;  // no hover events
  Scene* s = scene();
  PointerEventData& stored = it->second;
  stored.delta = screenPosition - stored.position;
  stored.position = screenPosition;
  stored.pointerEnter = Raycast(screenPosition);
  if (stored.pointerDrag != nullptr && !stored.dragging &&
      (screenPosition - stored.pressPosition).Magnitude() >= dragThreshold) {
    stored.dragging = true;
    if (stored.pointerPress != nullptr && stored.pointerPress != stored.pointerDrag) {
      // Another object takes the drag (a list scrolled over a button): the press ends unclicked.
      const PointerEventData copy = stored;
      GameObject* press = stored.pointerPress;
      stored.pointerPress = nullptr;
      stored.eligibleForClick = false;
      Execute<IPointerUpHandler>(s, press, [&](IPointerUpHandler& h) { h.OnPointerUp(copy); });
      // The handler may have ended this pointer (or every pointer).
      it = pointers_.find(pointerId);
      if (it == pointers_.end()) return;
    }
    const PointerEventData copy = it->second;
    Execute<IBeginDragHandler>(s, copy.pointerDrag,
                               [&](IBeginDragHandler& h) { h.OnBeginDrag(copy); });
  }
  it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.dragging) return;
  const PointerEventData copy = it->second;
  Execute<IDragHandler>(s, copy.pointerDrag, [&](IDragHandler& h) { h.OnDrag(copy); });
}

void EventSystem::PointerUp(int pointerId, Vector2 screenPosition) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Scene* s = scene();
  PointerEventData data = it->second;
  GameObject* clickTarget = clickTargets_[pointerId];
  pointers_.erase(it);
  clickTargets_.erase(pointerId);
  data.delta = screenPosition - data.position;
  data.position = screenPosition;
  data.pointerEnter = Raycast(screenPosition);
  Execute<IPointerUpHandler>(s, data.pointerPress,
                             [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (data.pointerPress != nullptr && data.eligibleForClick && clickTarget != nullptr &&
      IsLive(s, data.pointerEnter) &&
      HandlerObject<IPointerClickHandler>(data.pointerEnter) == clickTarget) {
    Execute<IPointerClickHandler>(s, clickTarget,
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging) {
    Execute<IEndDragHandler>(s, data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
}

void EventSystem::Scroll(Vector2 screenPosition, Vector2 delta) {
  PointerEventData data;
  data.pointerId = -1;
  data.position = screenPosition;
  data.scrollDelta = delta;
  data.pointerEnter = Raycast(screenPosition);
  Execute<IScrollHandler>(scene(), HandlerObject<IScrollHandler>(data.pointerEnter),
                          [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::Reset() {
  pointers_.clear();
  clickTargets_.clear();
}

}  // namespace quorrel
