#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging and by the wheel, kept
// inside the viewport's bounds, gliding on after a drag. The viewport clips the content
// (it carries a RectMask2D, added when missing).

#include "engine/component.h"
#include "engine/ui/event_system.h"
#include "platform/math.h"
#include "platform/signal.h"

namespace quorrel {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // its own object when unset
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity left after one second
  float scrollSensitivity = 40;     // units per wheel line
  Vector2 velocity;
  Signal<Vector2> onValueChanged;  // the normalized position

  // 0 bottom … 1 top of the content (1 when the content fits in the viewport).
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  void StopMovement() { velocity = {0, 0}; }

  void Awake() override;
  void OnDisable() override;
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;
  void OnScroll(const PointerEventData& eventData) override;
  // Inertia, in real time so lists still glide while game time stands still (the UI system
  // calls it in its pass).
  void LateUpdate(float deltaTime);

 private:
  RectTransform& view() const;
  // The content's bounds in the viewport's frame.
  Rect ContentBounds() const;
  // How far the content has to move to be back inside the viewport.
  Vector2 Overflow(Vector2 contentOffset) const;
  void MoveContentTo(Vector2 anchoredPosition);

  bool dragging_ = false;
  int dragPointer_ = -1;
  Vector2 pointerStartLocal_;
  Vector2 contentStart_;
  Vector2 lastMoveDelta_;
  float lastMoveTime_ = 0;
};

}  // namespace quorrel
