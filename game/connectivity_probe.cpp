// The connectivity probe and its offline panel.
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/selectable.h"
#include "game/game_manager.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

void GameManager::Start() {
  CheckInternetConnection();
}

void GameManager::CheckInternetConnection() {
  // No address: the game plays offline and the panel never shows.
  if (settings_.probeAddress.empty() || http_ == nullptr) return;
  if (probeLoop_ != 0 && IsRoutineRunning(probeLoop_)) {
    // Each loop restarts itself, so a second one would double the requests for ever; the
    // running loop probes again at once instead.
    probeNow_ = true;
    return;
  }
  probeNow_ = false;
  probeLoop_ = StartCoroutine(ProbeLoop());
}

Routine GameManager::ProbeLoop() {
  bool wasOnline = true;
  while (true) {
    probeNow_ = false;
    const Result<HttpResponse> got = co_await http_->Get(settings_.probeAddress);
    const bool online = got.ok() && got.value().ok();
    if (views_.noInternetPopup != nullptr) views_.noInternetPopup->SetActive(!online);
    if (online != wasOnline) {
      if (online) {
        log::Info("[GameManager] CheckInternetConnection | The probe is answered again");
      } else {
        log::Warning(Format("[GameManager] CheckInternetConnection | No answer from {0}: {1}",
                            settings_.probeAddress,
                            got.ok() ? Format("status {0}", got.value().status) : got.error()));
      }
      wasOnline = online;
    }
    const double due = Engine::Get().clock().time() + kProbeIntervalSeconds;
    WaitUntil interval{[this, due] { return probeNow_ || Engine::Get().clock().time() >= due; }};
    co_await interval;
  }
}

void GameManager::RetryCheck() {
  if (views_.retryBtn != nullptr) views_.retryBtn->SetInteractable(false);
  if (views_.retryText != nullptr) views_.retryText->SetActive(false);
  if (views_.retryLoader != nullptr) views_.retryLoader->SetActive(true);
  CheckInternetConnection();
  Invoke([this] { HideRetryLoader(); }, kRetryLoaderSeconds);
}

void GameManager::HideRetryLoader() {
  if (views_.retryLoader != nullptr) views_.retryLoader->SetActive(false);
  if (views_.retryText != nullptr) views_.retryText->SetActive(true);
  if (views_.retryBtn != nullptr) views_.retryBtn->SetInteractable(true);
}

}  // namespace quorrel
