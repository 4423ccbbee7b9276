#include "engine/ui/event_system.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_walk.h"

namespace quorrel {

namespace {

// The object is live and part of the active scene (a handler may have switched scenes).
bool IsLive(const Scene* scene, ObjectRef<GameObject> ref) {
  GameObject* object = ref.Get();
  if (scene == nullptr || object == nullptr || &object->scene() != scene) return false;
  Engine* engine = Engine::TryGet();
  return engine == nullptr || engine->activeScene() == scene;
}

// Skips disabled handlers, so in HandlerObject an object whose only handler is disabled lets the
// event pass on to an ancestor.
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
static void Execute(Scene* scene, ObjectRef<GameObject> object, Call call) {
  if (!IsLive(scene, object)) return;
  // Ids are gathered before any call is made: a handler may add or destroy components, which could
  // upset a loop running over the object's own component list.
  std::vector<ObjectRef<Component>> targets;
  for (const auto& c : object.Get()->components()) {
    if (dynamic_cast<Handler*>(c.get()) != nullptr) targets.emplace_back(c.get());
  }
  for (const ObjectRef<Component>& target : targets) {
    if (!IsLive(scene, object)) return;
    // The component may have been destroyed meanwhile.
    Component* c = target.Get();
    if (c == nullptr || !c->isActiveAndEnabled()) continue;
    call(*dynamic_cast<Handler*>(c));
  }
}

// Fills in raw pointers for the next handler call, with null for an object destroyed since.
// Callers resolve again after running a handler, as the earlier pointers may no longer hold.
PointerEventData EventSystem::Pressed::Resolve() const {
  PointerEventData resolved = data;
  resolved.pointerEnter = enter.Get();
  resolved.pointerPress = press.Get();
  resolved.pointerDrag = drag.Get();
  return resolved;
}

// Collects hits in the order the walk visits them, then reverses the list so that the last one
// visited comes first. The clip is tested in screen coordinates, but the rectangle in the object's
// own frame.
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
    // Taking the point back into the local frame lets a rotated or scaled object be tested against
    // its plain rectangle. A transform without an inverse, such as a scale of zero, covers no area
    // and cannot be hit.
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

// The keyboard's focus ring gives way to the pointer, hovering included.
void EventSystem::NotePointerUsed() {
  if (Engine* engine = Engine::TryGet()) engine->input().NotePointerUsed();
}

void EventSystem::PointerDown(int pointerId, Vector2 screenPosition) {
  NotePointerUsed();
  TrackMouse(pointerId, screenPosition);
  // A second press of a held pointer (a lost release) ends the first one.
  if (pointers_.contains(pointerId)) PointerUp(pointerId, screenPosition);
  Scene* s = scene();
  Pressed pressed;
  pressed.data.pointerId = pointerId;
  pressed.data.position = screenPosition;
  pressed.data.pressPosition = screenPosition;
  pressed.data.eligibleForClick = true;
  GameObject* hit = Raycast(screenPosition);
  GameObject* down = HandlerObject<IPointerDownHandler>(hit);
  pressed.enter = hit;
  pressed.press = down != nullptr ? down : HandlerObject<IPointerClickHandler>(hit);
  pressed.drag = HandlerObject<IDragHandler>(hit);
  pressed.click = HandlerObject<IPointerClickHandler>(hit);
  const PointerEventData data = pressed.Resolve();
  pointers_[pointerId] = pressed;
  Execute<IPointerDownHandler>(s, down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(int pointerId, Vector2 screenPosition) {
  NotePointerUsed();
  TrackMouse(pointerId, screenPosition);
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;  // hover is found once a frame, not sent
  Scene* s = scene();
  Pressed& stored = it->second;
  stored.data.delta = screenPosition - stored.data.position;
  stored.data.position = screenPosition;
  stored.enter = Raycast(screenPosition);
  if (stored.drag.id() && !stored.data.dragging &&
      (screenPosition - stored.data.pressPosition).Magnitude() >= dragThreshold) {
    stored.data.dragging = true;
    if (stored.press.id() && stored.press != stored.drag) {
      // Another object takes the drag (a list scrolled over a button): the press ends unclicked.
      const PointerEventData copy = stored.Resolve();
      const ObjectRef<GameObject> press = stored.press;
      stored.press.Reset();
      stored.data.eligibleForClick = false;
      Execute<IPointerUpHandler>(s, press, [&](IPointerUpHandler& h) { h.OnPointerUp(copy); });
      // The handler may have ended this pointer (or every pointer).
      it = pointers_.find(pointerId);
      if (it == pointers_.end()) return;
    }
    const PointerEventData copy = it->second.Resolve();
    Execute<IBeginDragHandler>(s, it->second.drag,
                               [&](IBeginDragHandler& h) { h.OnBeginDrag(copy); });
  }
  it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.data.dragging) return;
  const PointerEventData copy = it->second.Resolve();
  Execute<IDragHandler>(s, it->second.drag, [&](IDragHandler& h) { h.OnDrag(copy); });
}

void EventSystem::PointerUp(int pointerId, Vector2 screenPosition) {
  TrackMouse(pointerId, screenPosition);
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Scene* s = scene();
  Pressed pressed = it->second;
  pointers_.erase(it);
  pressed.data.delta = screenPosition - pressed.data.position;
  pressed.data.position = screenPosition;
  pressed.enter = Raycast(screenPosition);
  const PointerEventData data = pressed.Resolve();
  Execute<IPointerUpHandler>(s, pressed.press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // A click needs the very object that took the press, still live, under the pointer again.
  if (pressed.press.id() && data.eligibleForClick && IsLive(s, pressed.click) &&
      IsLive(s, pressed.enter) &&
      HandlerObject<IPointerClickHandler>(pressed.enter.Get()) == pressed.click.Get()) {
    const PointerEventData now = pressed.Resolve();
    Execute<IPointerClickHandler>(s, pressed.click,
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(now); });
  }
  if (data.dragging) {
    const PointerEventData now = pressed.Resolve();
    Execute<IEndDragHandler>(s, pressed.drag, [&](IEndDragHandler& h) { h.OnEndDrag(now); });
  }
}

// Needs no pressed pointer: the event goes to the nearest scroll handler at or above the object
// hit, and the id is -1 because no held pointer is involved.
void EventSystem::Scroll(Vector2 screenPosition, Vector2 delta) {
  PointerEventData data;
  data.pointerId = -1;
  data.position = screenPosition;
  data.scrollDelta = delta;
  data.pointerEnter = Raycast(screenPosition);
  Execute<IScrollHandler>(scene(),
                          ObjectRef<GameObject>(HandlerObject<IScrollHandler>(data.pointerEnter)),
                          [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::CancelAll() {
  // PointerUp erases entries from the map, so ids and positions are copied out before the first
  // release. Releasing at the stored position makes the final delta zero.
  std::vector<std::pair<int, Vector2>> held;
  for (auto& [id, pressed] : pointers_) {
    pressed.data.eligibleForClick = false;
    held.emplace_back(id, pressed.data.position);
  }
  // A handler may end other pointers as it goes; those are skipped.
  for (const auto& [id, at] : held) PointerUp(id, at);
}

void EventSystem::Reset() {
  pointers_.clear();
}

void EventSystem::PointerLeave() {
  mouseInside_ = false;
  hovered_.Reset();
}

bool EventSystem::UpdateHover() {
  GameObject* hit = mouseInside_ ? Raycast(mouse_) : nullptr;
  if (hit == hovered_.Get()) return false;
  hovered_ = hit;
  return true;
}

bool EventSystem::IsHovering(const GameObject& object) const {
  for (const GameObject* o = hovered_.Get(); o != nullptr; o = o->parent()) {
    if (o == &object) return true;
  }
  return false;
}

CursorShape EventSystem::WantedCursor() const {
  // While the mouse holds something, what it holds decides; otherwise what lies under it.
  GameObject* from = hovered_.Get();
  if (auto it = pointers_.find(kMousePointer); it != pointers_.end()) {
    from = it->second.drag.Get() != nullptr ? it->second.drag.Get() : it->second.press.Get();
  }
  if (from == nullptr || !mouseInside_) return CursorShape::Arrow;
  // The nearest object that takes the pointer in any way has the say.
  for (GameObject* o = from; o != nullptr; o = o->parent()) {
    if (const auto* handler = HandlerOn<ICursorHandler>(*o)) return handler->CursorAt(mouse_);
    if (const auto* control = HandlerOn<Selectable>(*o)) {
      return control->IsInteractable() ? CursorShape::Hand : CursorShape::Arrow;
    }
    if (HandlerOn<IPointerDownHandler>(*o) != nullptr ||
        HandlerOn<IPointerClickHandler>(*o) != nullptr || HandlerOn<IDragHandler>(*o) != nullptr)
      return CursorShape::Arrow;
  }
  return CursorShape::Arrow;
}

}  // namespace quorrel
