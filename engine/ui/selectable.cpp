/*
 * Turns pointer events and keyboard submits into button clicks and toggle changes. A press arms
 * the click on release if the control was usable when it began, and usability is checked again
 * when the click arrives.
 */
#include "engine/ui/selectable.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"

namespace quorrel {

bool Selectable::IsInteractable() const {
  return interactable_ && GroupsAllowInteraction(gameObject());
}

void Selectable::OnPointerDown(const PointerEventData& /*eventData*/) {
  pressed_ = IsInteractable();
}

void Selectable::OnPointerUp(const PointerEventData& /*eventData*/) {
  // The click, if any, follows the release: it asks whether this press may click.
  clickArmed_ = pressed_;
  pressed_ = false;
}

void Button::OnPointerClick(const PointerEventData& /*eventData*/) {
  if (clickArmed()) Press();
}

void Button::Submit() {
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (repressGuardSeconds > 0) {
    const double now = Engine::Get().clock().realtimeSinceStartup();
    if (now - lastClick_ < repressGuardSeconds) return;
    // Ignored clicks do not extend the guard: at 0.6 s, with clicks at 0, 0.5 and 0.7, the second
    // is dropped and the third passes.
    lastClick_ = now;
  }
  onClick.Invoke();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
  // Setting the present value is silent, so a listener that sets it again does not loop.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData& /*eventData*/) {
  if (!isActiveAndEnabled() || !IsInteractable() || !clickArmed()) return;
  SetIsOn(!isOn_);
}

void Toggle::Submit() {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowCheckmark() {
  if (GameObject* shown = checkmark.Get()) shown->SetActive(isOn_);
}

}  // namespace quorrel
