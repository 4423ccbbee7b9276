/*
 * Moves a content rectangle inside a viewport and keeps it from leaving gaps at the viewport's
 * edges. Drags, wheel steps, glides and the normalized-position setters go through MoveContentTo,
 * which writes the new anchored position, measures the overflow and pushes the content back.
 * OnDrag also sets `velocity` from the distance really moved, and LateUpdate carries it on with
 * decay until an edge or a low speed ends it. Measuring uses the viewport's frame but anchored
 * positions the content parent's, so moves are converted through world space.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"

namespace quorrel {

namespace {
// The part of `content` in `view`'s local frame.
Rect BoundsIn(const RectTransform& view, const RectTransform& content) {
  // Content turned relative to the view can have its extremes at any corner, so all four count
  // towards the upright box.
  Vector2 corners[4];
  content.GetWorldCorners(corners);
  const Affine2 toView = view.worldToLocalMatrix();
  Vector2 lo = toView.Apply(corners[0]);
  Vector2 hi = lo;
  for (const Vector2& c : corners) {
    const Vector2 p = toView.Apply(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

float OverflowAxis(float viewMin, float viewMax, float contentMin, float contentMax,
                   bool alignMax) {
  if (contentMax - contentMin <= viewMax - viewMin) {
    // Content smaller than the view: it stays at the top (or the left).
    return alignMax ? viewMax - contentMax : viewMin - contentMin;
  }
  // Content is longer than the view here, so at most one end can show a gap. With a view of 0..100
  // and content at -150..50, the far end falls short and the move is +50.
  if (contentMax < viewMax) return viewMax - contentMax;
  if (contentMin > viewMin) return viewMin - contentMin;
  return 0;
}

// Without an engine it stays 0, so OnDrag sees no time pass and leaves the velocity alone.
double RealTime() {
  Engine* engine = Engine::TryGet();
  return engine != nullptr ? engine->clock().realtimeSinceStartup() : 0;
}
}  // namespace

void ScrollRect::Awake() {
  // Uses the viewport as set at this moment; one assigned after Awake gets no mask here.
  if (view().gameObject().GetComponent<RectMask2D>() == nullptr)
    view().gameObject().AddComponent<RectMask2D>();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  StopMovement();
}

RectTransform& ScrollRect::view() const {
  return viewport != nullptr ? *viewport : rectTransform();
}

Rect ScrollRect::ContentBounds() const {
  return BoundsIn(view(), *content);
}

Vector2 ScrollRect::Overflow(Vector2 /*contentOffset*/) const {
  const Rect v = view().rect();
  const Rect c = ContentBounds();
  Vector2 o;
  if (horizontal) o.x = OverflowAxis(v.xMin(), v.xMax(), c.xMin(), c.xMax(), false);
  if (vertical) o.y = OverflowAxis(v.yMin(), v.yMax(), c.yMin(), c.yMax(), true);
  return o;
}

void ScrollRect::MoveContentTo(Vector2 anchoredPosition) {
  if (content == nullptr) return;
  const Vector2 before = content->anchoredPosition;
  // A locked axis keeps its old value, which is why the normalized setters unlock theirs for the
  // call.
  if (!horizontal) anchoredPosition.x = before.x;
  if (!vertical) anchoredPosition.y = before.y;
  // Written before it is checked, because Overflow measures the content where it now stands.
  content->anchoredPosition = anchoredPosition;
  // Back inside the view (a move in the view's frame, turned into the content parent's).
  const Vector2 overflow = Overflow({});
  if (overflow.x != 0 || overflow.y != 0) {
    const Affine2 viewToWorld = view().localToWorldMatrix();
    const GameObject* parent = content->gameObject().parent();
    Vector2 inParent = viewToWorld.ApplyVector(overflow);
    if (parent != nullptr)
      inParent = parent->rectTransform().worldToLocalMatrix().ApplyVector(inParent);
    content->anchoredPosition += inParent;
  }
  // Compared after the correction, so a push against an edge that ends where it began tells no
  // listener.
  if (content->anchoredPosition != before)
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollRect::verticalNormalizedPosition() const {
  if (content == nullptr) return 1;
  const Rect v = view().rect();
  const Rect c = ContentBounds();
  const float range = c.height - v.height;
  if (range <= 0) return 1;
  // With a view of 0..100 and content 300 high, the range is 200: a content bottom at -200 gives
  // 1, at 0 gives 0.
  return std::clamp((v.yMin() - c.yMin()) / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  if (content == nullptr) return;
  const Rect v = view().rect();
  const Rect c = ContentBounds();
  const float range = std::max(0.0f, c.height - v.height);
  // The reverse of the getter: for a range of 200, a view bottom at 0 and a value of 0.25, the
  // content's bottom belongs at -50.
  const float targetMin = v.yMin() - std::clamp(value, 0.0f, 1.0f) * range;
  const Vector2 move = view().localToWorldMatrix().ApplyVector({0, targetMin - c.yMin()});
  const GameObject* parent = content->gameObject().parent();
  const Vector2 inParent =
      parent != nullptr ? parent->rectTransform().worldToLocalMatrix().ApplyVector(move) : move;
  const bool wasVertical = vertical;
  vertical = true;
  MoveContentTo(content->anchoredPosition + inParent);
  vertical = wasVertical;
}

float ScrollRect::horizontalNormalizedPosition() const {
  if (content == nullptr) return 0;
  const Rect v = view().rect();
  const Rect c = ContentBounds();
  const float range = c.width - v.width;
  // Content that fits rests at the left, hence 0 here where the vertical getter gives 1 for the
  // top.
  if (range <= 0) return 0;
  return std::clamp((v.xMin() - c.xMin()) / range, 0.0f, 1.0f);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
  if (content == nullptr) return;
  const Rect v = view().rect();
  const Rect c = ContentBounds();
  const float range = std::max(0.0f, c.width - v.width);
  const float targetMin = v.xMin() - std::clamp(value, 0.0f, 1.0f) * range;
  const Vector2 move = view().localToWorldMatrix().ApplyVector({targetMin - c.xMin(), 0});
  const GameObject* parent = content->gameObject().parent();
  const Vector2 inParent =
      parent != nullptr ? parent->rectTransform().worldToLocalMatrix().ApplyVector(move) : move;
  const bool wasHorizontal = horizontal;
  horizontal = true;
  MoveContentTo(content->anchoredPosition + inParent);
  horizontal = wasHorizontal;
}

void ScrollRect::OnBeginDrag(const PointerEventData& eventData) {
  if (content == nullptr || !isActiveAndEnabled()) return;
  // From where the pointer went down, so the content keeps to the finger across the threshold.
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(view(), eventData.pressPosition, &local)) return;
  dragging_ = true;
  dragPointer_ = eventData.pointerId;
  pointerStartLocal_ = local;
  contentStart_ = content->anchoredPosition;
  velocity = {0, 0};
  lastMoveTime_ = static_cast<float>(RealTime());
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
  if (!dragging_ || eventData.pointerId != dragPointer_ || content == nullptr) return;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(view(), eventData.position, &local)) return;
  const Vector2 before = content->anchoredPosition;
  // Taken from the press point, not from the last event, so clamped moves add up no error and the
  // content meets the pointer again when it comes back.
  Vector2 moveInView = local - pointerStartLocal_;
  Vector2 move = view().localToWorldMatrix().ApplyVector(moveInView);
  if (const GameObject* parent = content->gameObject().parent())
    move = parent->rectTransform().worldToLocalMatrix().ApplyVector(move);
  MoveContentTo(contentStart_ + move);
  const float now = static_cast<float>(RealTime());
  const float dt = now - lastMoveTime_;
  // Uses the move after clamping, so dragging against an edge leaves no speed to glide with. Two
  // events at the same time keep the earlier velocity instead of dividing by zero.
  if (dt > 0) velocity = (content->anchoredPosition - before) / dt;
  lastMoveTime_ = now;
}

void ScrollRect::OnEndDrag(const PointerEventData& eventData) {
  if (eventData.pointerId != dragPointer_) return;
  dragging_ = false;
  dragPointer_ = -1;
  if (!inertia) StopMovement();
}

void ScrollRect::OnScroll(const PointerEventData& eventData) {
  if (content == nullptr || !isActiveAndEnabled()) return;
  Vector2 delta = eventData.scrollDelta;
  // A vertical-only list scrolls with either wheel axis.
  if (vertical && !horizontal && std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
  StopMovement();
  MoveContentTo(content->anchoredPosition + Vector2{-delta.x, -delta.y} * scrollSensitivity);
}

void ScrollRect::LateUpdate(float deltaTime) {
  if (content == nullptr) return;
  if (dragging_ || deltaTime <= 0) return;
  if (velocity.x == 0 && velocity.y == 0) {
    MoveContentTo(content->anchoredPosition);  // keeps it inside after a change of size
    return;
  }
  const Vector2 before = content->anchoredPosition;
  MoveContentTo(before + velocity * deltaTime);
  const Vector2 moved = content->anchoredPosition - before;
  // Raising the rate to the frame time makes the slowdown independent of frame rate: two frames of
  // 0.5 s leave 0.367 × 0.367, about 0.135, as one of 1 s does.
  velocity *= std::pow(decelerationRate, deltaTime);
  // Stop at an edge (the clamp ate the move) and when slow.
  if ((horizontal && std::abs(moved.x) < 1e-4f && std::abs(velocity.x) > 0 && !vertical) ||
      (vertical && std::abs(moved.y) < 1e-4f)) {
    velocity = {0, 0};
  }
  if (velocity.Magnitude() < 1) velocity = {0, 0};
  // Still gliding: the window must not sleep through it.
  if (velocity.x != 0 || velocity.y != 0) {
    if (Engine* engine = Engine::TryGet()) engine->WakeWithin(0);
  }
}

}  // namespace quorrel
