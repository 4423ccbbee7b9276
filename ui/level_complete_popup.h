#pragma once
// The level-complete popup ("level_complete"): the star that lands, the progress toward the
// next coin reward, and, when the reward was reached, the coins flying to the counter and then
// the double-reward panel. Its buttons close it through HideWithAction, so the "next_level"
// pacing runs.
//
// Timeline of a first-time completion, from the popup's opening, with d = animDuration + 0.25 s:
// the star from d, the bar from d + 1.0 s over 0.5 s; at the reward the coin award from
// d + 1.75 s, the double-reward panel at 4.0 s and its decline button 3.0 s later. At the
// reward the popup takes no input from its opening until the last coin has landed.

#include <cstdint>
#include <functional>

#include "ui/popup.h"

namespace quorrel {

class CanvasGroup;
class CoinAnimationController;
class Graphic;
class ProgressBar;
class Text;

class LevelCompletePopup : public Popup {
 public:
  static constexpr float StarEarnedAnimDuration = 0.75f;
  static constexpr float RewardProgressAnimDuration = 0.5f;
  // Offsets from the popup's opening that the timeline is built of.
  static constexpr float kStarAfterOpening = 0.25f;
  static constexpr float kBarAfterStar = 1.0f;
  static constexpr float kCoinsAfterStar = 1.75f;
  static constexpr float kDoubleRewardAfter = 4.0f;
  static constexpr float kNoThanksAfter = 3.0f;
  static constexpr float kCoinFadeSeconds = 1.0f;

  GameObject* coinRewardObject = nullptr;  // the coin reward group
  GameObject* nextLevelButton = nullptr;
  GameObject* backToMenuButton = nullptr;
  Graphic* starImage = nullptr;
  std::function<float(float)> starEarnedAnimCurve;  // the star's scale easing; linear when unset
  ProgressBar* rewardProgressBar = nullptr;
  Text* rewardProgressText = nullptr;
  CanvasGroup* rewardCoinContainer = nullptr;
  Text* rewardCoinAmountText = nullptr;
  CoinAnimationController* coinAnimationController = nullptr;
  GameObject* textline = nullptr;  // the line shown with the reward
  GameObject* doubleRewardPopup = nullptr;
  GameObject* noThanksBtn = nullptr;
  Text* titleText = nullptr;
  // The group SetPopupInteractable switches: the card, so that the dimming layer keeps the
  // screen below from taking the pointer meanwhile. The popup's own group when unset.
  CanvasGroup* inputGroup = nullptr;

  void OnShowing(const PopupData& inData) override;
  void OnHiding(bool cancelled) override;

  void PlayStarEarnedAnimation(float startDelay);
  Routine PlayCoinsAwardedAnimation(float startDelay, int amountOfCoins);
  void ShowDoubleRewardPopup();
  void ShowNoThanksBtn();
  void HideDoubleRewardPopup();
  void SetPopupInteractable(bool interactable);

 private:
  Routine AnimateProgress(float from, float to, float startDelay);
  void ShowStarAtOnce();
  void StopTimeline();

  RoutineId progressRoutine_ = 0;
  RoutineId coinsRoutine_ = 0;
};

}  // namespace quorrel
