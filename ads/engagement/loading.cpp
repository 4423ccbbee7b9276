/*
 * Draws one random duration at the start and runs two things from it side by side, the delayed
 * scene load and the bar's stepwise fill.
 */
#include "ads/engagement/loading.h"

#include "engine/engine.h"
#include "widgets/progress_bar.h"

namespace quorrel {

void Loading::Start() {
  loadTime_ =
      static_cast<float>(Engine::Get().random().Range(kShortestSeconds, kLongestSeconds + 1));
  if (_loading != nullptr) _loading->SetProgress(0);
  Invoke([this] { LoadScene(); }, loadTime_);
}

void Loading::Update() {
  if (_loading == nullptr) return;
  if (_loading->progress() >= 1) {
    _loading->SetProgress(1);
    return;
  }
  lesstime_ += Engine::Get().clock().deltaTime();
  fAmout_ = lesstime_ / loadTime_;
  if (fAmout_ >= lfill_) {
    _loading->SetProgress(fAmout_);
    lfill_ += kFillStep;
  }
  // Threshold times duration is the elapsed second of the next jump: 0.124 of 5 seconds is 0.62.
  Engine::Get().WakeWithinGameSeconds(lfill_ * loadTime_ - lesstime_);  // the next jump
}

void Loading::LoadScene() {
  if (nextSceneName.empty()) return;
  Engine::Get().LoadScene(nextSceneName);
}

}  // namespace quorrel
