#pragma once
// A dialog panel drawn over the current screen. It zooms or fades in, tracks where it is in its
// life cycle, hands its caller a result as it starts closing, and carries the level-complete
// buttons' routine, which paces the rating prompt and the interstitial ads by counting the
// "next_level" actions.

#include <array>
#include <functional>
#include <string>

#include "engine/routine.h"
#include "game/game_manager.h"
#include "ui/ui_base.h"

namespace quorrel {

class CanvasGroup;

using PopupClosed = PopupClosedCallback;

class Popup : public UiBase {
 public:
  enum class AnimType { Fade = 0, Zoom = 1 };
  enum class State { Shown = 0, Hidden = 1, Showing = 2, Hidding = 3 };

  bool canAndroidBackClosePopup = true;
  float animDuration = 0.3f;
  AnimType animType = AnimType::Zoom;
  std::function<float(float)> animCurve;  // for the zoom; an overshoot when unset
  RectTransform* animContainer = nullptr;
  std::array<int, 4> AdShowGapAmtList = {7, 4, 3, 2};

  // The popup's id in the manager (for messages).
  std::string popupId;

  bool CanAndroidBackClosePopup() const { return canAndroidBackClosePopup; }
  State state() const { return state_; }

  virtual void Initialize();
  bool Show() { return Show({}, nullptr); }
  bool Show(const PopupData& inData, PopupClosed closed);
  void Hide(bool cancelled) { Hide(cancelled, {}); }
  void Hide(bool cancelled, const PopupData& outData);
  void HideWithAction(const std::string& action);

  virtual void OnShowing(const PopupData& /*inData*/) {}
  // Subclasses that override it run this base step first.
  virtual void OnHiding(bool cancelled);

  CanvasGroup& Group();

  // The pacing keys of the preference store.
  static constexpr const char* kAdShowCounterKey = "AdShowCounter";
  static constexpr const char* kAdShowGapCounterKey = "AdShowGapCounter";
  static constexpr const char* kRateUsCounterKey = "rateUsCounter";
  static constexpr const char* kRatingSubmittedKey = "RatingSubmitted";

  // The "next_level" bookkeeping: the rating prompt and the interstitial pacing.
  void CountNextLevelAction();

 private:
  Routine PerformAction(std::string action);
  void StopAnimations();
  // An action is under way (a second press of the same button must not count twice).
  bool actionPending_ = false;
  State state_ = State::Hidden;
  PopupClosed callback_;  // told once, as the popup hides
};

// The curve of the zoom: past 1 a little, then back (ease-out-back).
float OvershootCurve(float t);

}  // namespace quorrel
