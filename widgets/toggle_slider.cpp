/*
 * Draws a switch by polling its toggle once per Update instead of listening to it. When the toggle
 * differs from the state last shown, Show recolours the track and moves the knob, sliding it
 * except on the first showing.
 */
#include "widgets/toggle_slider.h"

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {
constexpr float kKnobInset = 4;
}

ToggleSlider& ToggleSlider::Create(GameObject& object, Color offColor, Color onColor,
                                   Color knobColor) {
  ToggleSlider& slider = object.AddComponent<ToggleSlider>();
  slider.offColor_ = offColor;
  slider.onColor_ = onColor;
  slider.track_ = &object.AddComponent<RoundedRect>();
  slider.track_->SetRadius(RoundedRect::kPill);
  slider.track_->SetColor(offColor);
  slider.toggle_ = &object.AddComponent<Toggle>();
  GameObject& knob = object.scene().CreateObject("knob", &object);
  // The height is read once, so the object has to be sized before Create. A height of 40 gives a
  // knob of 32 with 4 free above and below.
  const float side = object.rectTransform().sizeDelta.y - 2 * kKnobInset;
  RectTransform& t = knob.rectTransform();
  t.anchorMin = {0, 0.5f};
  t.anchorMax = {0, 0.5f};
  t.pivot = {0, 0.5f};
  t.sizeDelta = {side, side};
  t.anchoredPosition = {kKnobInset, 0};
  slider.knob_ = &knob.AddComponent<RoundedRect>();
  slider.knob_->SetRadius(RoundedRect::kPill);
  slider.knob_->SetColor(knobColor);
  slider.knob_->SetShadow(true);
  // Presses pass through the knob to the track, where the toggle sits.
  slider.knob_->raycastTarget = false;
  return slider;
}

void ToggleSlider::Update() {
  if (toggle_ == nullptr) return;
  // The first pass shows the toggle's value whatever it is, and without a slide, since nothing has
  // changed yet.
  if (!everShown_ || toggle_->isOn() != shown_) Show(toggle_->isOn(), everShown_);
}

void ToggleSlider::Show(bool on, bool animate) {
  // Recorded before the slide begins; otherwise the next Update would see a difference again and
  // restart it.
  shown_ = on;
  everShown_ = true;
  track_->SetColor(on ? onColor_ : offColor_);
  RectTransform& t = knob_->rectTransform();
  const float width = rectTransform().sizeDelta.x;
  // With a width of 80 and a knob of 32, on is at 44 and off at 4.
  const float x = on ? width - t.sizeDelta.x - kKnobInset : kKnobInset;
  if (!animate) {
    t.anchoredPosition.x = x;
    return;
  }
  // The slide starts from the knob's position at Play, so a toggle flipped back midway turns round
  // from there.
  UIAnimation& slide = UIAnimation::PositionX(t, x, kSlideSeconds);
  slide.style = UIAnimation::Style::EaseOut;
  slide.OnAnimationFinished = nullptr;
  slide.Play();
}

}  // namespace quorrel
