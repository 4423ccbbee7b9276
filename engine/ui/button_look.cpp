/*
 * Polls a control and shows its pressed or disabled state through scale, background color and
 * group alpha. Apply runs only when the state changes, which it relies on to save the resting
 * color once per press.
 */
#include "engine/ui/button_look.h"

#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace quorrel {

void ButtonLook::Awake() {
  control_ = gameObject().GetComponent<Selectable>();
  if (background == nullptr) background = gameObject().GetComponent<Graphic>();
  group_ = gameObject().GetComponent<CanvasGroup>();
  if (group_ == nullptr) group_ = &gameObject().AddComponent<CanvasGroup>();
}

ButtonLook::State ButtonLook::Wanted() const {
  if (control_ == nullptr) return State::Normal;
  // Only the control's own flag and the groups above its own: its own group is ours to set.
  const GameObject* parent = gameObject().parent();
  const bool usable =
      control_->interactable() && (parent == nullptr || GroupsAllowInteraction(*parent));
  if (!usable) return State::Disabled;
  return control_->isPressed() ? State::Pressed : State::Normal;
}

void ButtonLook::Update() {
  const State wanted = Wanted();
  if (wanted != state_) Apply(wanted);
}

void ButtonLook::OnDisable() {
  // Restores the size and color of a button that is disabled in mid-press.
  if (state_ == State::Pressed) Apply(State::Normal);
}

void ButtonLook::Apply(State state) {
  const State was = state_;
  state_ = state;
  RectTransform& t = rectTransform();
  t.localScale = state == State::Pressed ? Vector2{kPressedScale, kPressedScale} : Vector2{1, 1};
  if (background != nullptr) {
    if (state == State::Pressed) {
      // Saved at the press, so earlier recoloring survives; a color set during the press is
      // overwritten on release.
      restingColor_ = background->color();
      const Color c = restingColor_;
      background->SetColor({c.r * kPressedDarken, c.g * kPressedDarken, c.b * kPressedDarken, c.a});
    } else if (was == State::Pressed) {
      background->SetColor(restingColor_);
    }
  }
  // Alpha is written only on entering or leaving Disabled, so a press leaves the group's current
  // alpha alone.
  if (group_ != nullptr && (state == State::Disabled || was == State::Disabled)) {
    group_->alpha = state == State::Disabled ? kDisabledAlpha : 1.0f;
  }
}

}  // namespace quorrel
