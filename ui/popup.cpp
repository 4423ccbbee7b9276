/*
 * Drives a popup through Hidden, Showing, Shown and Hidding, with state_ deciding which calls are
 * accepted. Show starts the opening animations, whose finish handler sets Shown; Hide tells the
 * caller, starts the fade out and reaches Hidden when that ends. HideWithAction is the slower way
 * out: it waits in PerformAction, updates the counters in the preference store for a next-level
 * action, and ends in the same Hide.
 */
#include "ui/popup.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "platform/log.h"
#include "ui/popup_manager.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {
constexpr float kActionDelay = 0.5f;
// Longer than the whole exit: with the default animDuration the popup is gone after 0.5 + 0.3 =
// 0.8 seconds, and the scene fade is released at 2.
constexpr float kSceneFadeReset = 2.0f;
constexpr int kRatingPromptAfter = 10;
}  // namespace

float OvershootCurve(float t) {
  constexpr float c1 = 1.2f;
  constexpr float c3 = c1 + 1;
  // With u running from -1 to 0 the curve starts at exactly 0 and ends at exactly 1. Halfway, u =
  // -0.5 gives 1 - 0.275 + 0.3 = 1.025, already past full size; the peak is about 1.05.
  const float u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}

CanvasGroup& Popup::Group() {
  if (CanvasGroup* group = gameObject().GetComponent<CanvasGroup>()) return *group;
  return gameObject().AddComponent<CanvasGroup>();
}

void Popup::Initialize() {
  Group().alpha = 0;
  gameObject().SetActive(false);
  state_ = State::Hidden;
}

bool Popup::Show(const PopupData& inData, PopupClosed closed) {
  // A popup that is open or still closing refuses, and the new callback is dropped. The manager
  // relies on the false to keep the popup from being listed twice.
  if (state_ != State::Hidden) return false;
  actionPending_ = false;
  callback_ = std::move(closed);
  state_ = State::Showing;
  gameObject().SetActive(true);
  if (FocusScope* keys = gameObject().GetComponent<FocusScope>()) {
    keys->Restart();
    keys->SetEnabled(true);
  }
  auto shown = [this](GameObject&) { state_ = State::Shown; };
  UIAnimation& fade = UIAnimation::Alpha(Group(), 0, 1, animDuration);
  fade.startOnFirstFrame = true;
  fade.loopType = UIAnimation::LoopType::None;
  if (animType == AnimType::Zoom && animContainer != nullptr) {
    fade.style = UIAnimation::Style::EaseOut;
    fade.OnAnimationFinished = nullptr;
    const std::function<float(float)> curve = animCurve ? animCurve : OvershootCurve;
    UIAnimation& sx = UIAnimation::ScaleX(*animContainer, 0, 1, animDuration);
    UIAnimation& sy = UIAnimation::ScaleY(*animContainer, 0, 1, animDuration);
    for (UIAnimation* scale : {&sx, &sy}) {
      scale->style = UIAnimation::Style::Custom;
      scale->animationCurve = curve;
      scale->startOnFirstFrame = true;
      scale->OnAnimationFinished = nullptr;
    }
    // Only one of the three animations carries the handler, so Shown is set once per opening.
    sy.OnAnimationFinished = shown;
    fade.Play();
    sx.Play();
    sy.Play();
  } else {
    fade.style = UIAnimation::Style::Linear;
    fade.OnAnimationFinished = shown;
    fade.Play();
  }
  OnShowing(inData);
  return true;
}

void Popup::StopAnimations() {
  // The fade runs on the popup's own object and the zoom on the container's, so both are cleared.
  UIAnimation::DestroyAllAnimations(gameObject());
  if (animContainer != nullptr) UIAnimation::DestroyAllAnimations(animContainer->gameObject());
}

void Popup::Hide(bool cancelled, const PopupData& outData) {
  if (state_ == State::Hidden || state_ == State::Hidding) return;
  // The opening's finish handler would otherwise set Shown in the middle of the closing.
  if (state_ == State::Showing) StopAnimations();
  state_ = State::Hidding;
  if (FocusScope* keys = gameObject().GetComponent<FocusScope>()) keys->SetEnabled(false);
  // The caller's handler runs as the closing starts; it may open another popup meanwhile.
  if (callback_) {
    const PopupClosed told = callback_;
    told(cancelled, outData);
  }
  UIAnimation& fade = UIAnimation::Alpha(Group(), 1, 0, animDuration);
  fade.style = UIAnimation::Style::EaseOut;
  fade.loopType = UIAnimation::LoopType::None;
  fade.startOnFirstFrame = true;
  fade.OnAnimationFinished = [this](GameObject& object) {
    state_ = State::Hidden;
    object.SetActive(false);
  };
  fade.Play();
  // The manager drops the popup as the fade starts, not when it ends, so the back key already acts
  // on the one below.
  OnHiding(cancelled);
}

void Popup::OnHiding(bool /*cancelled*/) {
  if (PopupManager::Exists()) PopupManager::Instance()->OnPopupHiding(*this);
}

void Popup::HideWithAction(const std::string& action) {
  // Once per opening: a button pressed again during the half-second wait, or while closing,
  // would count its "next_level" twice and close twice.
  if (actionPending_ || state_ == State::Hidden || state_ == State::Hidding) return;
  actionPending_ = true;
  PopupManager* manager = PopupManager::Exists() ? PopupManager::Instance() : nullptr;
  Animator* fade = manager != nullptr ? manager->sceneFade : nullptr;
  if (fade != nullptr) fade->SetBool("isFade", true);
  StartCoroutine(PerformAction(action));
  if (fade != nullptr) {
    // "FadeOutScene", scheduled on the manager: the popup itself is inactive by then, and its
    // delayed calls stop with it.
    manager->Invoke([fade] { fade->SetBool("isFade", false); }, kSceneFadeReset);
  }
}

Routine Popup::PerformAction(std::string action) {
  co_await WaitForSeconds{kActionDelay};
  PopupManager* manager = PopupManager::Exists() ? PopupManager::Instance() : nullptr;
  if (manager != nullptr && manager->mainCanvas != nullptr) {
    manager->mainCanvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
  }
  if (action == level_complete_action::kNextLevel) CountNextLevelAction();
  Hide(false, PopupAction{action}.ToPopupData());
}

void Popup::CountNextLevelAction() {
  Prefs& prefs = Engine::Get().prefs();
  PopupManager* manager = PopupManager::Exists() ? PopupManager::Instance() : nullptr;
  // The rating prompt.
  if (prefs.GetInt(kRatingSubmittedKey, 0) == 0) {
    const int rate = prefs.GetInt(kRateUsCounterKey, 0);
    // The first ten actions raise the counter from 0 to 10; the eleventh switches the panel on and
    // leaves the counter at 10.
    if (rate < kRatingPromptAfter) {
      prefs.SetInt(kRateUsCounterKey, rate + 1);
    } else if (manager != nullptr && manager->ratingPanel != nullptr) {
      manager->ratingPanel->SetActive(true);
    }
  }
  // The interstitial pacing. A gap index outside the list (a hand-edited store) is read as the
  // nearest end of the list, so the pacing goes on and the popup still closes.
  const int c = prefs.GetInt(kAdShowCounterKey, 1);
  const int last = static_cast<int>(AdShowGapAmtList.size()) - 1;
  const int g = std::clamp(prefs.GetInt(kAdShowGapCounterKey, 0), 0, last);
  // The counter starts at 1, so a gap of 7 lets six actions pass and asks for an ad on the
  // seventh.
  if (c < AdShowGapAmtList[static_cast<std::size_t>(g)]) {
    prefs.SetInt(kAdShowCounterKey, c + 1);
    return;
  }
  // The gaps shrink through 7, 4, 3 and 2; from the last index the step goes back one, so they
  // then alternate between 3 and 2. Ads are thus requested at actions 7, 11, 14, 16, 19 and 21.
  prefs.SetInt(kAdShowGapCounterKey, g < last ? g + 1 : g - 1);
  prefs.SetInt(kAdShowCounterKey, 1);
  log::Info("ZQ:- Req inter ad show");
  if (manager != nullptr && manager->showInterstitialAd) manager->showInterstitialAd();
}

}  // namespace quorrel
