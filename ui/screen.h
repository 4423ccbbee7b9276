#pragma once
// A full-screen screen of the game's interface. Exactly one is current at a time (the screen
// manager switches them); each one is shown and hidden through its transitions, which fade its
// opacity or slide it sideways.

#include <functional>
#include <string>

#include "platform/signal.h"
#include "ui/ui_base.h"
#include "widgets/ui_animation.h"

namespace quorrel {

class CanvasGroup;
class FocusScope;

struct TransitionInfo {
  enum class Type { Fade = 0, Swipe = 1 };
  bool animate = false;
  Type animationType = Type::Fade;
  float animationDuration = 0.3f;
  UIAnimation::Style animationStyle = UIAnimation::Style::EaseOut;
  std::function<float(float)> animationCurve;  // for Custom
  Signal<> onTransition;                       // raised every time the transition starts
};

class Screen : public SafeAreaFitter {
 public:
  std::string id;
  TransitionInfo showTransition;
  TransitionInfo hideTransition;

  const std::string& Id() const { return id; }

  // Called once at start-up, before the screen is first hidden.
  virtual void Initialize() {}
  virtual void Show(bool back, bool immediate);
  virtual void Hide(bool back, bool immediate);
  virtual void OnShowing() {}
  virtual void OnHiding() {}

  // The screen's UI group (opacity, usable, takes pointer input); added when missing.
  CanvasGroup& Group();
  // The controls the keys move between; added when missing. The focus starts afresh at every
  // show, and a screen sliding away has no keys.
  FocusScope& Focus();
  // Visible: opacity 1, usable, takes input. Hidden: opacity 0 and neither.
  void SetVisible(bool visible);
  bool IsVisible() const;

 private:
  void RunTransition(TransitionInfo& transition, bool show, bool back, bool immediate);
  void StartAnimation(TransitionInfo& transition, bool show, bool back, float duration);
};

}  // namespace quorrel
