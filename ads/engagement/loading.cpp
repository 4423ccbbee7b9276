#include "ads/engagement/loading.h"

#include "engine/engine.h"
#include "widgets/progress_bar.h"

namespace quorrel {

void Loading::Start() {
  LoadTime =
      static_cast<float>(Engine::Get().random().Range(kShortestSeconds, kLongestSeconds + 1));
  if (_loading != nullptr) _loading->SetProgress(0);
  Invoke([this] { LoadScene(); }, LoadTime);
}

void Loading::Update() {
  if (_loading == nullptr) return;
  if (_loading->progress() >= 1) {
    _loading->SetProgress(1);
    return;
  }
  _lesstime += Engine::Get().clock().deltaTime();
  _fAmout = _lesstime / LoadTime;
  if (_fAmout >= lfill) {
    _loading->SetProgress(_fAmout);
    lfill += kFillStep;
  }
  Engine::Get().WakeWithinGameSeconds(lfill * LoadTime - _lesstime);  // the next jump
}

void Loading::LoadScene() {
  if (nextSceneName.empty()) return;
  Engine::Get().LoadScene(nextSceneName);
}

}  // namespace quorrel
