#pragma once
// The base of the game's screens, popups and list rows: a behaviour on a UI object. The
// safe-area fitter keeps a screen inside the part of the display that is safe to draw on; a
// desktop window has no notch or rounded corner, so the safe area is the whole reference screen
// and the fitter only makes its object cover its parent.

#include "engine/component.h"
#include "engine/game_object.h"

namespace quorrel {

class UiBase : public Behaviour {
 public:
  RectTransform& RectT() const { return rectTransform(); }
};

class SafeAreaFitter : public UiBase {
 public:
  // The start-up step of every screen.
  virtual void FitToSafeArea() { rectTransform().StretchToParent(); }
};

}  // namespace quorrel
