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
  void OnDisable() override { pressed_ = clickArmed_ = false; }
  // The focused control pressed from the keyboard or a controller: as a click, while usable.
  virtual void Submit() {}

 protected:
  // The release of a press that began while the control could be used. A press that began on a
  // control not yet usable (an ad fading in, a popup's card still opening) never clicks it.
  bool clickArmed() const { return clickArmed_; }

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool clickArmed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Signal<> onClick;
  // Clicks within this many seconds (real time) of the last one are ignored. Set on buttons that
  // spend something, so a double click spends once.
  float repressGuardSeconds = 0;
  void OnPointerClick(const PointerEventData& eventData) override;
  void Submit() override;

 private:
  void Press();
  double lastClick_ = -1e9;
};

// The guard of a button that spends something (a hint, coins, an ad): long enough to cover a
// double click and the start of what the first click began.
inline constexpr float kSpendingButtonGuardSeconds = 0.6f;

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
  void Submit() override;
  void Start() override { ShowCheckmark(); }

 private:
  void ShowCheckmark();
  bool isOn_ = false;
};

}  // namespace quorrel
