#include "engine/ui/button_look.h"

#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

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
  if (control_->isPressed()) return State::Pressed;
  const UISystem* ui = UISystem::TryGet();
  return ui != nullptr && ui->events().IsHovering(gameObject()) ? State::Hovered : State::Normal;
}

void ButtonLook::Update() {
  // The background recoloured by its owner while tinted (a list row bound to another item under
  // the mouse): that colour is the resting one from now on.
  if (background != nullptr && Tinted(state_) && background->color() != tint_) {
    restingColor_ = background->color();
    Tint(state_);
  }
  const State wanted = Wanted();
  if (wanted != state_) Apply(wanted);
}

void ButtonLook::OnDisable() {
  if (Tinted(state_)) Apply(State::Normal);
}

void ButtonLook::Tint(State state) {
  const Color c = restingColor_;
  if (state == State::Pressed) {
    background->SetColor({c.r * kPressedDarken, c.g * kPressedDarken, c.b * kPressedDarken, c.a});
  } else if (state == State::Hovered) {
    const float k = kHoverLighten;
    background->SetColor({c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a});
  } else {
    background->SetColor(c);
  }
  tint_ = background->color();
}

void ButtonLook::Apply(State state) {
  const State was = state_;
  state_ = state;
  RectTransform& t = rectTransform();
  t.localScale = state == State::Pressed ? Vector2{kPressedScale, kPressedScale} : Vector2{1, 1};
  if (background != nullptr) {
    if (!Tinted(was)) restingColor_ = background->color();
    Tint(state);
  }
  if (group_ != nullptr && (state == State::Disabled || was == State::Disabled)) {
    group_->alpha = state == State::Disabled ? kDisabledAlpha : 1.0f;
  }
}

}  // namespace quorrel
