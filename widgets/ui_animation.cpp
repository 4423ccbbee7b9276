/*
 * Tweens one property of an object, such as a position, scale, size, colour or opacity, from a
 * start value to an end value. The creators find or add the tween for that property and fill in
 * its values, but nothing moves until Play. Play checks for the needed component, reads the start
 * value if asked to, and starts at once or after a delay. From then on Update advances the time
 * and ApplyAt writes the eased value, until the tween loops, or ends, removes itself if told to
 * and calls its callback.
 */
#include "widgets/ui_animation.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "platform/log.h"

namespace quorrel {

std::string_view TypeName(UIAnimation::Type type) {
  switch (type) {
    case UIAnimation::Type::PositionX:
      return "PositionX";
    case UIAnimation::Type::PositionY:
      return "PositionY";
    case UIAnimation::Type::ScaleX:
      return "ScaleX";
    case UIAnimation::Type::ScaleY:
      return "ScaleY";
    case UIAnimation::Type::RotationZ:
      return "RotationZ";
    case UIAnimation::Type::Width:
      return "Width";
    case UIAnimation::Type::Height:
      return "Height";
    case UIAnimation::Type::Color:
      return "Color";
    case UIAnimation::Type::Alpha:
      return "Alpha";
    case UIAnimation::Type::DrawAlpha:
      return "DrawAlpha";
  }
  return "?";
}

namespace {

// The shorthand creators below end in a tween that removes itself when finished. One that is to be
// kept for replaying needs destroyOnFinish cleared, or has to be made with CreateAnimation.
UIAnimation& FromTo(GameObject& object, UIAnimation::Type type, float from, float to,
                    float duration) {
  UIAnimation& a = UIAnimation::CreateAnimation(type, object, false, from, to, duration);
  a.destroyOnFinish = true;
  return a;
}

UIAnimation& To(GameObject& object, UIAnimation::Type type, float to, float duration) {
  // The 0 is a placeholder that CreateAnimation ignores when the current value is used; the real
  // start is read in Play, so changes made between creating and playing count.
  UIAnimation& a = UIAnimation::CreateAnimation(type, object, true, 0, to, duration);
  a.destroyOnFinish = true;
  return a;
}

}  // namespace

// Each use makes two overloads, one starting from the current value and one from a given value.
// The name serves both as the method and as the enumerator of Type, so the two must match. The
// target type makes the caller pass the component that the tween will write to.
#define QUORREL_TWEEN_CREATORS(Name, TargetType)                                             \
  UIAnimation& UIAnimation::Name(TargetType& target, float to, float duration) {             \
    return To(target.gameObject(), Type::Name, to, duration);                                \
  }                                                                                          \
  UIAnimation& UIAnimation::Name(TargetType& target, float from, float to, float duration) { \
    return FromTo(target.gameObject(), Type::Name, from, to, duration);                      \
  }

QUORREL_TWEEN_CREATORS(PositionX, RectTransform)
QUORREL_TWEEN_CREATORS(PositionY, RectTransform)
QUORREL_TWEEN_CREATORS(ScaleX, RectTransform)
QUORREL_TWEEN_CREATORS(ScaleY, RectTransform)
QUORREL_TWEEN_CREATORS(RotationZ, RectTransform)
QUORREL_TWEEN_CREATORS(Width, RectTransform)
QUORREL_TWEEN_CREATORS(Height, RectTransform)
QUORREL_TWEEN_CREATORS(Alpha, CanvasGroup)
QUORREL_TWEEN_CREATORS(DrawAlpha, Graphic)
#undef QUORREL_TWEEN_CREATORS

UIAnimation& UIAnimation::Color(Graphic& target, ::quorrel::Color to, float duration) {
  UIAnimation& a = CreateColorAnimation(target.gameObject(), true, {}, to, duration);
  a.destroyOnFinish = true;
  return a;
}

UIAnimation& UIAnimation::Color(Graphic& target, ::quorrel::Color from, ::quorrel::Color to,
                                float duration) {
  UIAnimation& a = CreateColorAnimation(target.gameObject(), false, from, to, duration);
  a.destroyOnFinish = true;
  return a;
}

// Keeps one live tween per property on an object, so two do not write the same value against each
// other. A reused tween keeps its old style, loop, delay and callback, so a caller that depends on
// those must set them. Tweens marked by Remove are passed over, and a new one is added in their
// place.
UIAnimation& UIAnimation::GetUIAnimation(GameObject& object, Type type) {
  for (UIAnimation* a : object.GetComponents<UIAnimation>()) {
    if (!a->isDestroyed && a->type == type) return *a;
  }
  UIAnimation& created = object.AddComponent<UIAnimation>();
  created.type = type;
  return created;
}

UIAnimation& UIAnimation::CreateUIAnimation(GameObject& object, Type type, float duration,
                                            bool useCurrentFrom) {
  UIAnimation& a = GetUIAnimation(object, type);
  a.duration = duration;
  a.useCurrentFrom = useCurrentFrom;
  return a;
}

UIAnimation& UIAnimation::CreateAnimation(Type type, GameObject& object, bool useCurrentFrom,
                                          float from, float to, float duration) {
  UIAnimation& a = CreateUIAnimation(object, type, duration, useCurrentFrom);
  // When the current value is to be used, the old start value is left alone, as Play overwrites
  // it.
  if (!useCurrentFrom) a.fromValue = from;
  a.toValue = to;
  return a;
}

UIAnimation& UIAnimation::CreateColorAnimation(GameObject& object, bool useCurrentFrom,
                                               ::quorrel::Color from, ::quorrel::Color to,
                                               float duration) {
  UIAnimation& a = CreateUIAnimation(object, Type::Color, duration, useCurrentFrom);
  if (!useCurrentFrom) a.fromColor = from;
  a.toColor = to;
  return a;
}

// Fades the label out, changes its text while it is invisible, and fades it in again. A second
// call during the fade-out replaces the callback, so the first call's text is never shown. The
// callback holds a reference to the label, which must therefore outlive the fade.
void UIAnimation::SwapText(Text& label, std::string text, float duration) {
  ::quorrel::Color shown = label.color();
  // A call in the middle of an earlier fade would otherwise take the partly faded opacity as the
  // full one, and the label would stay dim.
  shown.a = 1;
  ::quorrel::Color hidden = shown;
  hidden.a = 0;
  // The label's colour tween is shared: a loop or a start delay left on it by earlier use would
  // keep the fade-out from ever ending, and the text would never change.
  UIAnimation& out = CreateColorAnimation(label.gameObject(), false, shown, hidden, duration);
  out.style = Style::Linear;
  out.loopType = LoopType::None;
  out.startDelay = 0;
  out.OnAnimationFinished = [&label, text = std::move(text), shown, hidden, duration](GameObject&) {
    label.SetText(text);
    // This can be the same tween that has just finished, or a new one if that one was set to
    // remove itself; both work, because every setting the fade-in relies on is written again.
    UIAnimation& in = CreateColorAnimation(label.gameObject(), false, hidden, shown, duration);
    in.style = Style::Linear;
    in.loopType = LoopType::None;
    in.startDelay = 0;
    // Without this a reused tween would still hold the fade-out's callback and would swap and fade
    // again without end.
    in.OnAnimationFinished = nullptr;
    in.Play();
  };
  out.Play();
}

void UIAnimation::PlayAllById(GameObject& object, const std::string& wanted) {
  for (UIAnimation* a : GetAnimationsById(object, wanted)) a->Play();
}

void UIAnimation::StopAllById(GameObject& object, const std::string& wanted) {
  for (UIAnimation* a : GetAnimationsById(object, wanted)) a->Stop();
}

// Only looks: unlike GetUIAnimation it adds nothing and returns null when the object has no tween
// of that type.
UIAnimation* UIAnimation::GetAnimation(GameObject& object, Type wanted) {
  for (UIAnimation* a : object.GetComponents<UIAnimation>()) {
    if (a->type == wanted) return a;
  }
  return nullptr;
}

std::vector<UIAnimation*> UIAnimation::GetAnimationsById(GameObject& object,
                                                         const std::string& wanted) {
  std::vector<UIAnimation*> found;
  for (UIAnimation* a : object.GetComponents<UIAnimation>()) {
    if (a->id == wanted) found.push_back(a);
  }
  return found;
}

void UIAnimation::DestroyAllAnimations(GameObject& object) {
  for (UIAnimation* a : object.GetComponents<UIAnimation>()) a->Remove();
}

void UIAnimation::Remove() {
  // The tween's own mark comes first, so that Update and GetUIAnimation ignore it from here on.
  // The component's separate flag below keeps a second call from destroying it twice.
  isDestroyed = true;
  isPlaying = false;
  CancelInvoke();
  if (!Component::isDestroyed()) gameObject().DestroyComponent(*this);
}

// Starts the tween from its beginning, also when it is already running. If the component it writes
// to is missing, it logs an error and changes nothing; otherwise the tween would run its full time
// without effect and still report that it finished.
void UIAnimation::Play() {
  GameObject& object = gameObject();
  const char* missing = nullptr;
  if ((type == Type::Color || type == Type::DrawAlpha) && object.GetComponent<Graphic>() == nullptr)
    missing = "Graphic";
  if (type == Type::Alpha && object.GetComponent<CanvasGroup>() == nullptr) missing = "CanvasGroup";
  if (missing != nullptr) {
    log::Error("[UIAnimation] Cannot play " + std::string(TypeName(type)) + " animation on " +
               object.name() + ": it has no " + missing);
    return;
  }
  // The start value has to be read before the first frame is applied, since that frame is computed
  // from it. Both happen now even when there is a delay, so the object waits at its start value.
  if (useCurrentFrom) ReadCurrent();
  if (startOnFirstFrame) ApplyAt(0);
  // A replay replaces a delayed start still waiting.
  CancelInvoke();
  if (startDelay > 0) {
    Invoke(
        [this] {
          isPlaying = true;
          elapsedTime = 0;
        },
        startDelay);
    return;
  }
  isPlaying = true;
  elapsedTime = 0;
}

// Leaves the property at the value it last had and does not call the finish callback.
void UIAnimation::Stop() {
  isPlaying = false;
  // Otherwise a start still waiting on its delay would set the tween playing after the stop.
  CancelInvoke();
}

void UIAnimation::Start() {
  if (playOnStart) Play();
}

void UIAnimation::Update() {
  if (!isPlaying || isDestroyed) return;
  Engine& engine = Engine::Get();
  engine.WakeWithin(0);  // a frame for every step of the tween
  // Scaled time, so the tween stands still while the game's time scale is zero.
  elapsedTime += engine.clock().deltaTime();
  // Applied before the end is tested, so the last frame lands on the end of the curve even when
  // the time has run past the duration.
  ApplyAt(elapsedTime);
  if (elapsedTime < duration) return;
  isPlaying = false;
  switch (loopType) {
    case LoopType::Repeat:
      // Loops go back through Play, so a start delay is waited out again before each pass, and
      // they return before the removal and the callback below.
      Play();
      return;
    case LoopType::Reverse:
      // Play would otherwise read the current value over the swapped start. A tween from 0 to 10
      // next runs from 10 to 0, then from 0 to 10 again.
      useCurrentFrom = false;
      std::swap(fromValue, toValue);
      std::swap(fromColor, toColor);
      Play();
      return;
    case LoopType::None:
      break;
  }
  // Removed before the callback runs, so a callback that asks for the same property gets a fresh
  // tween instead of one about to go.
  if (destroyOnFinish) Remove();
  // A copy: the callback may set up this very tween again, callback included.
  if (const auto finished = OnAnimationFinished) finished(gameObject());
}

// Maps progress from 0 to 1 onto the curve. At 0.5, EaseIn gives 0.125 and EaseOut 0.875. Custom
// without a curve is linear, and with one it may go outside 0 to 1, which makes the value
// overshoot.
float UIAnimation::Ease(float p) const {
  switch (style) {
    case Style::Linear:
      return p;
    case Style::EaseIn:
      return p * p * p;
    case Style::EaseOut:
      return 1 - (1 - p) * (1 - p) * (1 - p);
    case Style::Custom:
      return animationCurve ? animationCurve(p) : p;
  }
  return p;
}

// Writes the value for a moment of the tween. From 10 to 30 over 2 seconds, 0.5 seconds in, linear
// progress is 0.25 and the value 15. A duration of zero or less counts as finished, so the end
// value is used at once and nothing is divided by zero.
void UIAnimation::ApplyAt(float elapsed) {
  const float p = duration > 0 ? std::min(elapsed, duration) / duration : 1.0f;
  const float t = Ease(p);
  GameObject& object = gameObject();
  RectTransform& rect = object.rectTransform();
  const float value = fromValue + (toValue - fromValue) * t;
  switch (type) {
    case Type::PositionX:
      rect.anchoredPosition.x = value;
      break;
    case Type::PositionY:
      rect.anchoredPosition.y = value;
      break;
    case Type::ScaleX:
      rect.localScale.x = value;
      break;
    case Type::ScaleY:
      rect.localScale.y = value;
      break;
    case Type::RotationZ:
      rect.localRotation = value;
      break;
    case Type::Width:
      rect.sizeDelta.x = value;
      break;
    case Type::Height:
      rect.sizeDelta.y = value;
      break;
    case Type::Color:
      if (Graphic* g = object.GetComponent<Graphic>()) {
        // A custom curve may dip below 0. Positions and sizes follow it, but a colour is held at
        // its start, where going further could make its parts negative.
        const float k = std::max(t, 0.0f);
        g->SetColor({fromColor.r + (toColor.r - fromColor.r) * k,
                     fromColor.g + (toColor.g - fromColor.g) * k,
                     fromColor.b + (toColor.b - fromColor.b) * k,
                     fromColor.a + (toColor.a - fromColor.a) * k});
      }
      break;
    case Type::Alpha:
      if (CanvasGroup* g = object.GetComponent<CanvasGroup>()) g->alpha = value;
      break;
    case Type::DrawAlpha:
      if (Graphic* g = object.GetComponent<Graphic>()) g->SetDrawAlpha(value);
      break;
  }
}

// The counterpart of ApplyAt: each type must read the same property that ApplyAt writes, or a
// tween from the current value would jump on its first frame. If the component is missing, the old
// start value stays.
void UIAnimation::ReadCurrent() {
  GameObject& object = gameObject();
  const RectTransform& rect = object.rectTransform();
  switch (type) {
    case Type::PositionX:
      fromValue = rect.anchoredPosition.x;
      break;
    case Type::PositionY:
      fromValue = rect.anchoredPosition.y;
      break;
    case Type::ScaleX:
      fromValue = rect.localScale.x;
      break;
    case Type::ScaleY:
      fromValue = rect.localScale.y;
      break;
    case Type::RotationZ:
      fromValue = rect.localRotation;
      break;
    case Type::Width:
      fromValue = rect.sizeDelta.x;
      break;
    case Type::Height:
      fromValue = rect.sizeDelta.y;
      break;
    case Type::Color:
      if (const Graphic* g = object.GetComponent<Graphic>()) fromColor = g->color();
      break;
    case Type::Alpha:
      if (const CanvasGroup* g = object.GetComponent<CanvasGroup>()) fromValue = g->alpha;
      break;
    case Type::DrawAlpha:
      if (const Graphic* g = object.GetComponent<Graphic>()) fromValue = g->drawAlpha();
      break;
  }
}

}  // namespace quorrel
