#pragma once
// Pointer events. The front end calls PointerDown/PointerMove/PointerUp/Scroll with positions in
// reference-screen units (origin lower-left, y up; see platform/renderer.h); the event system
// finds the top-most object under the pointer that takes hits (a graphic with raycastTarget, its
// rectangle containing the point, inside every clip of its ancestors, not under an opacity group
// that blocks no hits) and sends the events to the handlers on it or its nearest ancestors.
//
// The mouse also hovers: its moves with no button down are kept (touch has no hover), and once a
// frame UpdateHover finds what lies under it, for the hover looks and the cursor.
//
// A press captures its pointer: the object that took the press gets the drag and release events
// of that pointer wherever it moves, until it is released. A drag begins once the pointer has
// moved `dragThreshold` units from where it was pressed. A click is sent on release when the
// pointer is released over the object that took the press and no other object took the drag.

#include <map>
#include <optional>
#include <vector>

#include "engine/object_ref.h"
#include "platform/cursor.h"
#include "platform/math.h"

namespace quorrel {

class GameObject;
class Scene;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // now
  Vector2 pressPosition;  // where the pointer went down
  Vector2 delta;          // since the last event of this pointer
  Vector2 scrollDelta;    // wheel events
  bool dragging = false;
  bool eligibleForClick = false;
  // Valid for the length of the handler's call; the event system itself keeps ids.
  GameObject* pointerEnter = nullptr;  // the object hit at the last event
  GameObject* pointerPress = nullptr;  // the object that took the press
  GameObject* pointerDrag = nullptr;   // the object that takes the drag
};

// Handlers: a component implements the ones it wants. Only enabled components of objects
// active in the hierarchy receive events.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& eventData) = 0;
};

// The cursor a component wants while the mouse is over it (or drags it): the board asks for the
// hand only over a piece it can lift.
class ICursorHandler {
 public:
  virtual ~ICursorHandler() = default;
  virtual CursorShape CursorAt(Vector2 screenPosition) const = 0;
};

// Events go to the objects of the engine's active scene.
class EventSystem {
 public:
  // The mouse's pointer id; touch fingers count from 0.
  static constexpr int kMousePointer = -1;

  void PointerDown(int pointerId, Vector2 screenPosition);
  void PointerMove(int pointerId, Vector2 screenPosition);
  void PointerUp(int pointerId, Vector2 screenPosition);
  // Mouse wheel: `delta` in lines, positive y away from the user (scrolls content down).
  void Scroll(Vector2 screenPosition, Vector2 delta);
  // Ends every pressed pointer where it last was, as a release that clicks nothing: the window
  // lost the input (focus, minimised), so the real release will never reach us.
  void CancelAll();
  // Forgets every pressed pointer without sending events (scene switches).
  void Reset();

  // The top-most object taking hits at the point, or null.
  GameObject* Raycast(Vector2 screenPosition) const;
  // Every object taking hits at the point, top-most first.
  std::vector<GameObject*> RaycastAll(Vector2 screenPosition) const;

  bool IsPointerPressed(int pointerId) const { return pointers_.contains(pointerId); }
  float dragThreshold = 10;

  // The mouse left the window: nothing is hovered until it moves in again.
  void PointerLeave();
  // Finds the object under the mouse anew (the UI system calls it once a frame, so what slides
  // under a still mouse is hovered too); true when that changed it.
  bool UpdateHover();
  // The mouse's last place while it is over the window; nothing otherwise.
  std::optional<Vector2> mousePosition() const {
    return mouseInside_ ? std::optional<Vector2>(mouse_) : std::nullopt;
  }
  // The top-most object taking hits under the mouse at the last UpdateHover, or null.
  GameObject* hovered() const { return hovered_.Get(); }
  // Whether the hovered object is `object` or lies inside it.
  bool IsHovering(const GameObject& object) const;
  // The hand over a control that can be used or over what a cursor handler says takes it (and
  // while the mouse drags such a thing); the arrow elsewhere.
  CursorShape WantedCursor() const;

 private:
  void TrackMouse(int pointerId, Vector2 screenPosition) {
    if (pointerId != kMousePointer) return;
    mouse_ = screenPosition;
    mouseInside_ = true;
  }
  bool mouseInside_ = false;
  Vector2 mouse_;
  ObjectRef<GameObject> hovered_;

  // A pressed pointer between events. Objects are held by id: one destroyed meanwhile is gone for
  // good, whatever is made at its address later.
  struct Pressed {
    PointerEventData data;  // its object pointers are filled in afresh for every call
    ObjectRef<GameObject> enter;
    ObjectRef<GameObject> press;
    ObjectRef<GameObject> drag;
    ObjectRef<GameObject> click;  // the click handler under the press
    PointerEventData Resolve() const;
  };
  Scene* scene() const;

  static void NotePointerUsed();

  std::map<int, Pressed> pointers_;
};

}  // namespace quorrel
