/*
 * Shows and hides one screen, switching its canvas group's opacity and input together. Show and
 * Hide both go through RunTransition, which either flips visibility at once or has StartAnimation
 * fade or slide the screen. The OnShowing and OnHiding hooks run once the transition has been
 * started, without waiting for the animation to end.
 */
#include "ui/screen.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"

namespace quorrel {

CanvasGroup& Screen::Group() {
  if (CanvasGroup* group = gameObject().GetComponent<CanvasGroup>()) return *group;
  return gameObject().AddComponent<CanvasGroup>();
}

FocusScope& Screen::Focus() {
  if (FocusScope* scope = gameObject().GetComponent<FocusScope>()) return *scope;
  return gameObject().AddComponent<FocusScope>();
}

void Screen::SetVisible(bool visible) {
  CanvasGroup& group = Group();
  group.alpha = visible ? 1.0f : 0.0f;
  group.interactable = visible;
  group.blocksRaycasts = visible;
}

bool Screen::IsVisible() const {
  const CanvasGroup* group = gameObject().GetComponent<CanvasGroup>();
  // A screen without a group counts as visible; one partway through a fade does not.
  return group == nullptr || (group->alpha >= 1 && group->interactable && group->blocksRaycasts);
}

void Screen::Show(bool back, bool immediate) {
  Focus().Restart();
  Focus().SetEnabled(true);
  RunTransition(showTransition, true, back, immediate);
  OnShowing();
}

void Screen::Hide(bool back, bool immediate) {
  Focus().SetEnabled(false);
  RunTransition(hideTransition, false, back, immediate);
  OnHiding();
}

void Screen::RunTransition(TransitionInfo& transition, bool show, bool back, bool immediate) {
  if (!transition.animate) {
    SetVisible(show);
  } else {
    // A hiding screen must stay visible while it moves, and a hidden one needs its opacity back
    // before it slides in.
    SetVisible(true);
    StartAnimation(transition, show, back, immediate ? 0.0f : transition.animationDuration);
    // An immediate hide takes effect here, without waiting for the animation's finish handler.
    if (immediate && !show) SetVisible(false);
  }
  transition.onTransition.Invoke();
}

void Screen::StartAnimation(TransitionInfo& transition, bool show, bool back, float duration) {
  UIAnimation* animation = nullptr;
  if (transition.animationType == TransitionInfo::Type::Fade) {
    animation = &UIAnimation::Alpha(Group(), show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, duration);
  } else {
    // With a width of 1000, a forward show runs from 1000 to 0 and a forward hide from 0 to -1000;
    // going back mirrors both.
    const float w = rectTransform().rect().width;
    // Forward: the old screen leaves to the left, the new one comes from the right.
    const float from = show ? (back ? -w : w) : 0.0f;
    const float to = show ? 0.0f : (back ? w : -w);
    animation = &UIAnimation::PositionX(rectTransform(), from, to, duration);
  }
  animation->style = transition.animationStyle;
  animation->animationCurve = transition.animationCurve;
  animation->loopType = UIAnimation::LoopType::None;
  animation->startDelay = 0;
  animation->startOnFirstFrame = true;
  if (show) {
    // Drops any handler left by a hide, which would make the screen invisible once the show ends.
    animation->OnAnimationFinished = nullptr;
  } else {
    animation->OnAnimationFinished = [this](GameObject&) { SetVisible(false); };
  }
  animation->Play();
}

}  // namespace quorrel
