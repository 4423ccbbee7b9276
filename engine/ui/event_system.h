#pragma once
// Pointer events. The front end calls PointerDown/PointerMove/PointerUp/Scroll with positions in
// reference-screen units (origin lower-left, y up; see platform/renderer.h); the event system
// finds the top-most object under the pointer that takes hits (a graphic with raycastTarget, its
// rectangle containing the point, inside every clip of its ancestors, not under an opacity group
// that blocks no hits) and sends the events to the handlers on it or its nearest ancestors.
//
// A press captures its pointer: the object that took the press gets the drag and release events
// of that pointer wherever it moves, until it is released. A drag begins once the pointer has
// moved `dragThreshold` units from where it was pressed. A click is sent on release when the
// pointer is released over the object that took the press and no other object took the drag.

#include <map>
#include <vector>

#include "engine/object_ref.h"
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

// Events go to the objects of the engine's active scene.
class EventSystem {
 public:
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

 private:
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
