/*
 * Runs the level-complete popup from its opening to its hiding. OnShowing first undoes what the
 * previous completion left behind, fills in the texts, and then either shows the finished star or
 * starts the timeline. The timeline is not a chain: tweens, routines and delayed calls all start
 * at once, each with its own delay counted from the opening, so changing one delay does not shift
 * the others. At a reward the input is locked, and each way through the coin routine has to unlock
 * it again. StopTimeline ends whatever is still pending, on hiding and before a new showing.
 */
#include "ui/level_complete_popup.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "platform/format.h"
#include "ui/coin_animation_controller.h"
#include "widgets/progress_bar.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {

// A target of zero or less gives 0 rather than a division by zero. The result is not clamped: 3 of
// 5 gives 0.6, 6 of 5 gives 1.2.
float Fraction(std::int32_t count, std::int32_t of) {
  return of > 0 ? static_cast<float>(count) / static_cast<float>(of) : 0.0f;
}

void SetShown(GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

}  // namespace

void LevelCompletePopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  const LevelCompleteData data = LevelCompleteData::From(inData, popupId);
  // Data that is not complete leaves the popup's parts as they were; only the base class's showing
  // has run.
  if (!data.complete) return;
  StopTimeline();
  // A popup hidden before its last coin landed would otherwise reopen still locked.
  SetPopupInteractable(true);
  // A panel left open by the last completion goes; it comes back only at a reward.
  SetShown(doubleRewardPopup, false);
  SetShown(noThanksBtn, false);

  // The coin routine ends with these two hidden and the container faded to 0, so all three are
  // restored for this showing.
  SetShown(coinRewardObject, true);
  SetShown(textline, true);
  if (rewardCoinContainer != nullptr) rewardCoinContainer->alpha = 1;
  // One of the two buttons is shown, never both: there is no next level to go to after the last
  // one.
  SetShown(nextLevelButton, !data.isLastLevel);
  SetShown(backToMenuButton, data.isLastLevel);
  if (titleText != nullptr) {
    titleText->SetText(data.firstCompletion ? "Level complete!" : "Solved again!");
  }
  if (rewardCoinAmountText != nullptr) {
    rewardCoinAmountText->SetText("x" + std::to_string(data.coinsRewarded));
  }
  if (rewardProgressText != nullptr) {
    rewardProgressText->SetText(Format("{0} / {1}", data.completedAfter, data.levelsForReward));
  }

  const float before = Fraction(data.completedBefore, data.levelsForReward);
  // A level solved again earns no progress, so the bar stays at the earlier count and no timeline
  // starts.
  if (!data.firstCompletion) {
    ShowStarAtOnce();
    if (rewardProgressBar != nullptr) rewardProgressBar->SetProgress(before);
    return;
  }
  const float d = animDuration + kStarAfterOpening;
  PlayStarEarnedAnimation(d);
  if (rewardProgressBar != nullptr) rewardProgressBar->SetProgress(before);
  progressRoutine_ = StartCoroutine(AnimateProgress(
      before, Fraction(data.completedAfter, data.levelsForReward), d + kBarAfterStar));
  // With 4 of 5 before and 5 of 5 after, the bar runs from 0.8 to 1 and the reward part starts.
  if (data.completedAfter == data.levelsForReward) {
    SetPopupInteractable(false);
    // Counted from the opening, not from d. The coins start at d + 1.75 + 1.0 for their fade,
    // which is animDuration + 3.0 s, so the panel's 4.0 s must be kept in step if those delays or
    // animDuration change.
    Invoke([this] { ShowDoubleRewardPopup(); }, kDoubleRewardAfter);
    coinsRoutine_ =
        StartCoroutine(PlayCoinsAwardedAnimation(d + kCoinsAfterStar, data.coinsRewarded));
  }
}

void LevelCompletePopup::OnHiding(bool cancelled) {
  Popup::OnHiding(cancelled);
  StopTimeline();
}

void LevelCompletePopup::StopTimeline() {
  if (coinAnimationController != nullptr) coinAnimationController->ResetUI();
  // Only the timeline's own routines: the closing action's routine is the one hiding us.
  for (RoutineId* id : {&progressRoutine_, &coinsRoutine_}) {
    // Zero stands for no routine, so this can be called when nothing was started.
    if (*id != 0) StopCoroutine(*id);
    *id = 0;
  }
  // Drops a waiting double-reward panel or decline button, which would otherwise turn up after the
  // popup has gone or in its next showing.
  CancelInvoke();
}

void LevelCompletePopup::ShowStarAtOnce() {
  if (starImage == nullptr) return;
  GameObject& star = starImage->gameObject();
  // An unfinished star tween would go on writing scale and alpha over the values set below.
  UIAnimation::DestroyAllAnimations(star);
  star.rectTransform().localScale = {1, 1};
  Color c = starImage->color();
  c.a = 1;
  starImage->SetColor(c);
}

void LevelCompletePopup::PlayStarEarnedAnimation(float startDelay) {
  if (starImage == nullptr) return;
  RectTransform& star = starImage->rectTransform();
  UIAnimation& width = UIAnimation::ScaleX(star, 2, 1, StarEarnedAnimDuration);
  UIAnimation& height = UIAnimation::ScaleY(star, 2, 1, StarEarnedAnimDuration);
  for (UIAnimation* scale : {&width, &height}) {
    // The custom style is chosen only when a curve is set, so an empty function is never used as
    // the easing.
    scale->style = starEarnedAnimCurve ? UIAnimation::Style::Custom : UIAnimation::Style::Linear;
    scale->animationCurve = starEarnedAnimCurve;
  }
  // Both ends are made from the image's present colour with alpha forced to 1 and 0, so an alpha
  // left by an interrupted fade does not matter.
  Color opaque = starImage->color();
  opaque.a = 1;
  Color clear = opaque;
  clear.a = 0;
  UIAnimation& fade = UIAnimation::Color(*starImage, clear, opaque, StarEarnedAnimDuration);
  fade.style = UIAnimation::Style::EaseIn;
  for (UIAnimation* tween : {&width, &height, &fade}) {
    tween->startDelay = startDelay;
    tween->startOnFirstFrame = true;
    tween->loopType = UIAnimation::LoopType::None;
    tween->OnAnimationFinished = nullptr;
    tween->Play();
  }
}

Routine LevelCompletePopup::AnimateProgress(float from, float to, float startDelay) {
  co_await WaitForSeconds{startDelay};
  if (rewardProgressBar == nullptr) co_return;
  float elapsed = 0;
  while (elapsed < RewardProgressAnimDuration) {
    co_await NextFrame{};
    elapsed += Engine::Get().clock().deltaTime();
    const float p = std::min(elapsed / RewardProgressAnimDuration, 1.0f);
    // Cubic ease-out, fast at first: at half the time p is 0.5 and eased is 0.875, so a bar going
    // from 0.4 to 0.6 already stands at 0.575.
    const float eased = 1 - (1 - p) * (1 - p) * (1 - p);
    rewardProgressBar->SetProgress(from + (to - from) * eased);
  }
  // Ends on exactly `to`, without the rounding of the interpolation.
  rewardProgressBar->SetProgress(to);
}

Routine LevelCompletePopup::PlayCoinsAwardedAnimation(float startDelay, int amountOfCoins) {
  co_await WaitForSeconds{startDelay};
  if (rewardCoinContainer != nullptr) {
    UIAnimation& fade = UIAnimation::Alpha(*rewardCoinContainer, 1, 0, kCoinFadeSeconds);
    fade.style = UIAnimation::Style::Linear;
    fade.startDelay = 0;
    fade.OnAnimationFinished = nullptr;
    fade.Play();
  }
  // Waits the fade's length even when there is no container to fade, so the coins leave at the
  // same time either way.
  co_await WaitForSeconds{kCoinFadeSeconds};
  SetShown(coinRewardObject, false);
  SetShown(textline, false);
  // No coins can fly, so no callback would come to unlock the popup; it is unlocked here.
  if (coinAnimationController == nullptr || coinRewardObject == nullptr) {
    SetPopupInteractable(true);
    co_return;
  }
  // Only the last arrival unlocks the input: with 8 coins flying, a call with 7 arrived changes
  // nothing.
  coinAnimationController->Play(*coinRewardObject, amountOfCoins, [this](int arrived, int flying) {
    if (arrived == flying) SetPopupInteractable(true);
  });
}

void LevelCompletePopup::ShowDoubleRewardPopup() {
  SetShown(doubleRewardPopup, true);
  // The decline button's delay starts with the panel, so it appears 4.0 + 3.0 = 7.0 s after the
  // opening.
  Invoke([this] { ShowNoThanksBtn(); }, kNoThanksAfter);
}

void LevelCompletePopup::ShowNoThanksBtn() {
  SetShown(noThanksBtn, true);
}

// Hides the panel alone; the popup stays open and its input lock is not touched.
void LevelCompletePopup::HideDoubleRewardPopup() {
  SetShown(doubleRewardPopup, false);
}

// Both flags change together, so a locked group neither answers input nor catches the pointer,
// which then reaches whatever lies behind it.
void LevelCompletePopup::SetPopupInteractable(bool interactable) {
  CanvasGroup& group = inputGroup != nullptr ? *inputGroup : Group();
  group.interactable = interactable;
  group.blocksRaycasts = interactable;
}

}  // namespace quorrel
