#pragma once
// The UI tween: moves one property of one UI object (position, scale, rotation, size, colour or
// opacity) from a start value to an end value over a duration, with easing, an optional start
// delay, an optional loop and a notice at the end. It lives on the object it animates; the
// static creators find or add the object's tween of the wanted kind and set its values, and the
// caller adjusts style, delay, loop or callback and starts it with Play. Tweens advance in game
// time, so they stand still while the time scale is 0.

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class Text;

class UIAnimation : public Behaviour {
 public:
  // DrawAlpha: the graphic's draw-time opacity (Graphic::SetDrawAlpha), which fades without
  // rebuilding its mesh.
  enum class Type {
    PositionX,
    PositionY,
    ScaleX,
    ScaleY,
    RotationZ,
    Width,
    Height,
    Color,
    Alpha,
    DrawAlpha
  };
  enum class LoopType { None, Repeat, Reverse };
  enum class Style { Linear, EaseIn, EaseOut, Custom };

  std::string id;
  Type type = Type::PositionX;
  LoopType loopType = LoopType::None;
  Style style = Style::Linear;
  float duration = 0;
  float startDelay = 0;
  bool startOnFirstFrame = false;
  bool useCurrentFrom = false;
  bool playOnStart = false;
  std::function<float(float)> animationCurve;  // over 0..1, for Custom
  float elapsedTime = 0;
  float fromValue = 0;
  float toValue = 0;
  ::quorrel::Color fromColor = ::quorrel::Color::White();
  ::quorrel::Color toColor = ::quorrel::Color::White();
  bool isPlaying = false;
  bool destroyOnFinish = false;
  // The tween has been removed from its object (or is being removed). Not the component's
  // isDestroyed(), which turns true only when the removal happens at the end of the frame.
  bool isDestroyed = false;
  std::function<void(GameObject&)> OnAnimationFinished;

  // Creators: find or add the tween of the type, set the values, duration and destroyOnFinish
  // (true); they do not start it. Without `from`, the start is the property's value at Play.
  static UIAnimation& PositionX(RectTransform& target, float to, float duration);
  static UIAnimation& PositionX(RectTransform& target, float from, float to, float duration);
  static UIAnimation& PositionY(RectTransform& target, float to, float duration);
  static UIAnimation& PositionY(RectTransform& target, float from, float to, float duration);
  static UIAnimation& ScaleX(RectTransform& target, float to, float duration);
  static UIAnimation& ScaleX(RectTransform& target, float from, float to, float duration);
  static UIAnimation& ScaleY(RectTransform& target, float to, float duration);
  static UIAnimation& ScaleY(RectTransform& target, float from, float to, float duration);
  static UIAnimation& RotationZ(RectTransform& target, float to, float duration);
  static UIAnimation& RotationZ(RectTransform& target, float from, float to, float duration);
  static UIAnimation& Width(RectTransform& target, float to, float duration);
  static UIAnimation& Width(RectTransform& target, float from, float to, float duration);
  static UIAnimation& Height(RectTransform& target, float to, float duration);
  static UIAnimation& Height(RectTransform& target, float from, float to, float duration);
  static UIAnimation& Alpha(CanvasGroup& target, float to, float duration);
  static UIAnimation& Alpha(CanvasGroup& target, float from, float to, float duration);
  static UIAnimation& DrawAlpha(Graphic& target, float to, float duration);
  static UIAnimation& DrawAlpha(Graphic& target, float from, float to, float duration);
  static UIAnimation& Color(Graphic& target, ::quorrel::Color to, float duration);
  static UIAnimation& Color(Graphic& target, ::quorrel::Color from, ::quorrel::Color to,
                            float duration);

  // The object's first live tween of the type, or a new one with the defaults.
  static UIAnimation& GetUIAnimation(GameObject& object, Type type);
  // General forms; they leave destroyOnFinish as it was. The start is stored only when
  // useCurrentFrom is false.
  static UIAnimation& CreateUIAnimation(GameObject& object, Type type, float duration,
                                        bool useCurrentFrom);
  static UIAnimation& CreateAnimation(Type type, GameObject& object, bool useCurrentFrom,
                                      float from, float to, float duration);
  static UIAnimation& CreateColorAnimation(GameObject& object, bool useCurrentFrom,
                                           ::quorrel::Color from, ::quorrel::Color to,
                                           float duration);

  // Fades the label out over `duration`, changes its text, and fades it back in.
  static void SwapText(Text& label, std::string text, float duration);

  static void PlayAllById(GameObject& object, const std::string& id);
  static void StopAllById(GameObject& object, const std::string& id);
  static UIAnimation* GetAnimation(GameObject& object, Type type);
  static std::vector<UIAnimation*> GetAnimationsById(GameObject& object, const std::string& id);
  static void DestroyAllAnimations(GameObject& object);

  void Play();
  // Back to idle at once, without the end step (a pending delayed start is cancelled too); the
  // property keeps its current value.
  void Stop();
  bool IsPlaying() const { return isPlaying; }

  void Start() override;
  void Update() override;

  // The eased fraction for a fraction p of the run.
  float Ease(float p) const;

 private:
  void ApplyAt(float elapsed);
  // Reads the property into fromValue/fromColor.
  void ReadCurrent();
  // Removes the tween from its object (at the end of the frame).
  void Remove();
};

std::string_view TypeName(UIAnimation::Type type);

}  // namespace quorrel
