#pragma once
// Controls the player presses: buttons and toggles. A control reacts only while it is
// interactable and every opacity group above it is too.

#include "engine/component.h"
#include "engine/ui/event_system.h"
#include "platform/signal.h"

namespace quorrel {

class GameObject;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // Own flag and every opacity group above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnDisable() override { pressed_ = false; }

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;
  void OnPointerClick(const PointerEventData& eventData) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  // Tells onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Shown while on (its object is activated and deactivated).
  ObjectRef<GameObject> checkmark;
  Signal<bool> onValueChanged;

  void OnPointerClick(const PointerEventData& eventData) override;
  void Start() override { ShowCheckmark(); }

 private:
  void ShowCheckmark();
  bool isOn_ = false;
};

}  // namespace quorrel
