#pragma once
// How a control answers the pointer: under the mouse its background lightens a little; while
// pressed it shrinks to 0.96 and its background darkens; while it cannot be used (its own flag or
// a group above) it shows at 40 % opacity.
// It only writes when the state changes, so an idle control rebuilds nothing.

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class CanvasGroup;
class Graphic;
class Selectable;

class ButtonLook : public Behaviour {
 public:
  enum class State { Normal, Hovered, Pressed, Disabled };

  static constexpr float kPressedScale = 0.96f;
  static constexpr float kDisabledAlpha = 0.4f;
  static constexpr float kPressedDarken = 0.85f;
  static constexpr float kHoverLighten = 0.12f;  // the share of the way to white

  // Lightened while hovered, darkened while pressed; the object's own graphic when unset.
  Graphic* background = nullptr;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  State state() const { return state_; }

 private:
  State Wanted() const;
  void Apply(State state);
  static bool Tinted(State state) { return state == State::Hovered || state == State::Pressed; }
  // Sets the background to the state's colour from the resting one.
  void Tint(State state);

  Selectable* control_ = nullptr;
  CanvasGroup* group_ = nullptr;
  State state_ = State::Normal;
  Color restingColor_;
  Color tint_;  // what Tint last set
};

}  // namespace quorrel
