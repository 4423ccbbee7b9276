/*
 * Moves a keyboard focus among the controls on screen and draws a ring round the focused one. Each
 * Update with a key down or the ring showing walks the UI for the topmost scope and its controls
 * in reading order, offers each key to the scope's own handler and then to Navigate, and ends by
 * placing the ring. The focus is stored in the scope, so a covered screen still has its own when
 * it comes back. Pointer use hides the ring but leaves the focus where it was.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/palette.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_walk.h"

namespace quorrel {

namespace {

// What a control must show at least to be reached: a fading screen or popup is not.
constexpr float kVisibleAlpha = 0.01f;

// With Ctrl held a key neither presses nor moves; only the scope's keyHandler gets to see it.
bool IsPressKey(const KeyPress& key) {
  return !key.ctrl && (key.name == "Return" || key.name == "Space" || key.name == "Keypad Enter");
}

bool IsMoveKey(const KeyPress& key) {
  if (key.ctrl) return false;
  return key.name == "Tab" || key.name == "Left" || key.name == "Right" || key.name == "Up" ||
         key.name == "Down";
}

// A null control also gives -1, as no target holds null, so callers can pass a scope's focus
// unchecked.
int IndexOf(const std::vector<FocusNavigator::Target>& controls, const Selectable* control) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].control == control) return static_cast<int>(i);
  }
  return -1;
}

// The control of `row` whose centre lies nearest `x`; -1 when the row has none.
int NearestInRow(const std::vector<FocusNavigator::Target>& controls, int row, float x) {
  int best = -1;
  float bestDistance = 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].row != row) continue;
    const float d = std::fabs(controls[i].bounds.center().x - x);
    // A tie keeps the earlier entry, which in a sorted list is the one further left.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// The registered mains come first, in their order, then the mainControl callback. Either counts
// only while it is among the given controls, so one that is disabled or hidden is passed over.
Selectable* FocusScope::MainAmong(const std::vector<Selectable*>& controls) const {
  auto reachable = [&](const Selectable* c) {
    return c != nullptr && std::find(controls.begin(), controls.end(), c) != controls.end();
  };
  for (const ObjectRef<Selectable>& main : mains_) {
    if (Selectable* c = main.Get(); reachable(c)) return c;
  }
  if (mainControl) {
    if (Selectable* c = mainControl(controls); reachable(c)) return c;
  }
  return nullptr;
}

FocusNavigator::FocusNavigator() {
  // The ring must not take pointer hits meant for the controls it lies over.
  raycastTarget = false;
}

// Works in passes: sort by height, cut into rows, then sort each row by x. A single comparison
// with a height tolerance would not be a consistent order, which the sort requires.
void FocusNavigator::SortInReadingOrder(std::vector<Target>& targets) {
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    return a.bounds.center().y > b.bounds.center().y;
  });
  int row = -1;
  float rowY = 0;
  float rowHalfHeight = 0;
  for (Target& t : targets) {
    const float y = t.bounds.center().y;
    // Heights are measured from the row's first control, so a staircase of controls cannot drift
    // into one row. After a control at y 500 and 80 high, one at 470 and 60 high joins the row (30
    // is not over 30), while one at 465 starts the next.
    if (row < 0 || rowY - y > std::min(rowHalfHeight, t.bounds.height / 2)) {
      ++row;
      rowY = y;
      rowHalfHeight = t.bounds.height / 2;
    }
    t.row = row;
  }
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    if (a.row != b.row) return a.row < b.row;
    return a.bounds.center().x < b.bounds.center().x;
  });
}

FocusScope* FocusNavigator::FindActiveScope(std::vector<Target>* controls) const {
  Scene* s = Engine::TryGet() != nullptr ? Engine::Get().activeScene() : nullptr;
  if (s == nullptr) return nullptr;
  // Later objects in the walk lie in front, so the last scope that qualifies wins.
  FocusScope* top = nullptr;
  std::vector<Target> all;
  WalkUI(*s, [&](GameObject& object, const UINode& node) {
    for (const auto& c : object.components()) {
      if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
      // A scope has the keys from the moment it covers what is below it (takes the pointer),
      // still opening or not, so that no key reaches what it covers.
      if (auto* scope = dynamic_cast<FocusScope*>(c.get())) {
        if (GroupsAllowInteraction(object) || GroupsAllowRaycasts(object)) top = scope;
      }
    }
    // Tested after this object's scopes, so a scope that is still fully transparent already holds
    // the keys while none of its controls can be reached.
    if (node.alpha <= kVisibleAlpha) return false;  // nothing below can be seen
    for (const auto& c : object.components()) {
      if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
      if (auto* control = dynamic_cast<Selectable*>(c.get())) {
        if (!control->IsInteractable()) continue;
        const Rect whole = node.world.ApplyBounds(node.rect);
        const Rect bounds = node.clipped ? Intersect(whole, node.clip) : whole;
        // Clipped away: reached only when a list scrolls it into view.
        if ((bounds.width <= 0 || bounds.height <= 0) &&
            object.GetComponentInParent<ScrollRect>() == nullptr)
          continue;
        // The unclipped rectangle is kept, so a half-hidden list entry is sorted by its true
        // centre and ringed at full size.
        all.push_back({control, whole});
      }
    }
    return true;
  });
  if (controls != nullptr) {
    controls->clear();
    if (top != nullptr) {
      for (const Target& t : all) {
        // Leaves out the controls of other scopes, such as the screen behind a popup.
        if (t.control->gameObject().GetComponentInParent<FocusScope>() == top)
          controls->push_back(t);
      }
      SortInReadingOrder(*controls);
    }
  }
  return top;
}

Selectable* FocusNavigator::focused() const {
  FocusScope* scope = scope_.Get();
  return scope != nullptr ? scope->focused() : nullptr;
}

void FocusNavigator::Update() {
  Input& input = Engine::Get().input();
  if (input.pointerUsed()) shown_ = false;
  const std::vector<KeyPress> keys = input.keysDown();
  // With no key and no ring there is nothing to find, so the walk over the UI is skipped and the
  // empty list clears a ring still drawn.
  if (keys.empty() && !shown_) {
    PlaceRing({});
    return;
  }
  std::vector<Target> controls;
  FocusScope* scope = FindActiveScope(&controls);
  for (const KeyPress& key : keys) {
    if (scope == nullptr) break;
    // The scope's handler sees every key first, even while the ring is hidden, and a key it uses
    // goes no further.
    bool used = scope->keyHandler && scope->keyHandler(key);
    if (!used && (IsMoveKey(key) || IsPressKey(key)) && !(scope->holdsKeys && scope->holdsKeys())) {
      if (!shown_) {
        // The key that brings the ring back only shows where the focus is.
        shown_ = true;
        gameObject().SetAsLastSibling();
        EnsureFocus(*scope, controls);
      } else {
        // The focused control may have gone since the last key, so the focus is settled before the
        // key acts on it.
        EnsureFocus(*scope, controls);
        used = Navigate(key, *scope, controls);
      }
    }
    // What the key did may have changed the screen.
    if (used) scope = FindActiveScope(&controls);
  }
  // Stored before focused() is called below, which reads it.
  scope_ = scope;
  if (shown_ && scope != nullptr) EnsureFocus(*scope, controls);
  // Only a change of focus scrolls; doing it every frame would pull the list back whenever it is
  // scrolled away. The controls are found again afterwards because their bounds have moved.
  if (Selectable* now = shown_ ? focused() : nullptr; now != nullptr && now != lastFocused_.Get()) {
    // A control newly focused in a scrolled list comes into view, and the ring with it.
    if (ScrollIntoView(*now)) FindActiveScope(&controls);
  }
  lastFocused_ = shown_ ? focused() : nullptr;
  PlaceRing(controls);
}

void FocusNavigator::EnsureFocus(FocusScope& scope, const std::vector<Target>& controls) {
  std::vector<Selectable*> reachable;
  for (const Target& t : controls) reachable.push_back(t.control);
  Selectable* main = scope.MainAmong(reachable);
  // Until the player moves it, the focus waits for the main control (a popup's buttons become
  // usable after its card has opened).
  if (!scope.moved_ && main != nullptr) {
    scope.focused_ = main;
    return;
  }
  // A focus that can still be reached stays. Otherwise it falls to the main control, then to the
  // first in reading order, or to none when the scope starts empty.
  if (IndexOf(controls, scope.focused()) >= 0) return;
  if (main != nullptr) {
    scope.focused_ = main;
  } else if (!scope.startsEmpty && !controls.empty()) {
    scope.focused_ = controls.front().control;
  } else {
    scope.focused_.Reset();
  }
}

// Returns true only after a press, which tells Update to search for the scope and controls again,
// as the list may be out of date by then.
bool FocusNavigator::Navigate(const KeyPress& key, FocusScope& scope,
                              const std::vector<Target>& controls) {
  if (controls.empty()) return false;
  const int n = static_cast<int>(controls.size());
  const int at = IndexOf(controls, scope.focused());
  if (IsPressKey(key)) {
    if (at < 0) return false;
    controls[at].control->Submit();
    return true;
  }
  int next = at;
  if (at < 0) {
    next = 0;  // the first move shows the focus on the first control
  } else if (key.name == "Tab") {
    // Tab wraps round at both ends. Adding n - 1 steps back without going negative: from 0 of 5
    // controls, Shift+Tab gives 4 % 5, the last one.
    next = key.shift ? (at + n - 1) % n : (at + 1) % n;
  } else if (key.name == "Right") {
    // Left and Right follow the reading order, so they run on into the neighbouring row but stop
    // at the first and last control.
    next = std::min(at + 1, n - 1);
  } else if (key.name == "Left") {
    next = std::max(at - 1, 0);
  } else {
    // Rows count from the top down. Past the first or last row nothing is found and the focus
    // stays.
    const int row = controls[at].row + (key.name == "Down" ? 1 : -1);
    const int found = NearestInRow(controls, row, controls[at].bounds.center().x);
    if (found >= 0) next = found;
  }
  scope.focused_ = controls[next].control;
  scope.moved_ = true;
  return false;  // a move changes no screen
}

// Moves the content just far enough to show the control and returns whether it moved. In a view
// from 100 to 500, a control from 480 to 540 gives dy -40. For a control that sticks out at both
// ends, the top edge decides.
bool FocusNavigator::ScrollIntoView(Selectable& control) {
  ScrollRect* scroll = control.gameObject().GetComponentInParent<ScrollRect>();
  if (scroll == nullptr || scroll->content == nullptr || !scroll->vertical) return false;
  const RectTransform& view =
      scroll->viewport != nullptr ? *scroll->viewport : scroll->rectTransform();
  const Rect shown = view.WorldBounds();
  const Rect b = control.rectTransform().WorldBounds();
  float dy = 0;
  if (b.yMax() > shown.yMax()) {
    dy = shown.yMax() - b.yMax();
  } else if (b.yMin() < shown.yMin()) {
    dy = shown.yMin() - b.yMin();
  }
  if (dy == 0) return false;
  RectTransform& content = *scroll->content;
  const float scale = content.lossyScale().y;
  scroll->StopMovement();
  // dy is measured in world units, the position in the content's own: at a scale of 0.5, a dy of
  // -40 becomes -80.
  content.anchoredPosition.y += scale > 0 ? dy / scale : dy;
  return true;
}

Rect FocusNavigator::ringRect() const {
  const RectTransform& t = rectTransform();
  return t.localToWorldMatrix().ApplyBounds(ringRect_);
}

// Works out the ring in this object's local frame, where its mesh is built. An empty rectangle
// stands for no ring, which is the result when it is hidden, the scope holds the keys or the focus
// is not among the controls.
void FocusNavigator::PlaceRing(const std::vector<Target>& controls) {
  Rect ring;
  float radius = 0;
  FocusScope* scope = scope_.Get();
  const bool held = scope != nullptr && scope->holdsKeys && scope->holdsKeys();
  const int at = scope != nullptr ? IndexOf(controls, scope->focused()) : -1;
  if (shown_ && !held && at >= 0) {
    const Rect& b = controls[at].bounds;
    const RectTransform& t = rectTransform();
    const Vector2 lo = t.InverseTransformPoint(b.min());
    const Vector2 hi = t.InverseTransformPoint(b.max());
    const float out = kRingGap + kRingWidth;
    ring = Rect::MinMax(std::min(lo.x, hi.x) - out, std::min(lo.y, hi.y) - out,
                        std::max(lo.x, hi.x) + out, std::max(lo.y, hi.y) + out);
    // Round where the control is: its own corner radius, as large on screen as it is drawn.
    const GameObject& object = controls[at].control->gameObject();
    const Rect own = object.rectTransform().rect();
    float corner = 18;
    if (const RoundedRect* shape = object.GetComponent<RoundedRect>()) corner = shape->radius();
    // A corner cannot be rounder than half the shorter side. A control 60 high with radius 18,
    // drawn 30 high, has a corner of 9, and the ring's distance outward is added to that.
    corner = std::min(corner, std::min(own.width, own.height) / 2);
    const float scale = own.height > 0 ? b.height / own.height : 1;
    radius = corner * scale + out;
  }
  // An unchanged ring keeps its mesh, so a resting focus causes no rebuild.
  if (ring.x == ringRect_.x && ring.y == ringRect_.y && ring.width == ringRect_.width &&
      ring.height == ringRect_.height && radius == ringRadius_)
    return;
  ringRect_ = ring;
  ringRadius_ = radius;
  SetVerticesDirty();
}

void FocusNavigator::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (ringRect_.width <= 0) return;
  RoundedRect::AddRoundedRing(vh, ringRect_, ringRadius_, kRingWidth,
                              Color32::FromColor(palette::kPrimary));
}

}  // namespace quorrel
