#pragma once
// The look of an on/off switch: a pill track and a round knob that slides to the right and
// takes the accent colour when its toggle is on. It follows the toggle's value however it
// changes, and writes only when the value changed.

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class GameObject;
class RoundedRect;
class Toggle;

class ToggleSlider : public Behaviour {
 public:
  static constexpr float kSlideSeconds = 0.2f;

  // Makes the track, the knob and the toggle on `object` (sized to the switch).
  static ToggleSlider& Create(GameObject& object, Color offColor, Color onColor, Color knobColor);

  Toggle* toggle() const { return toggle_; }
  RoundedRect* knob() const { return knob_; }
  void Update() override;

 private:
  void Show(bool on, bool animate);
  Toggle* toggle_ = nullptr;
  RoundedRect* track_ = nullptr;
  RoundedRect* knob_ = nullptr;
  Color offColor_;
  Color onColor_;
  bool shown_ = false;
  bool everShown_ = false;
};

}  // namespace quorrel
