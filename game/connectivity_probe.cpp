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
  if (probeAddress.empty() || http == nullptr) return;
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
    const Result<HttpResponse> got = co_await http->Get(probeAddress);
    const bool online = got.ok() && got.value().ok();
    if (noInternetPopup != nullptr) noInternetPopup->SetActive(!online);
    if (online != wasOnline) {
      if (online) {
        log::Info("[GameManager] CheckInternetConnection | The probe is answered again");
      } else {
        log::Warning(Format("[GameManager] CheckInternetConnection | No answer from {0}: {1}",
                            probeAddress,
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
  if (retryBtn != nullptr) retryBtn->SetInteractable(false);
  if (retryText != nullptr) retryText->SetActive(false);
  if (retryLoader != nullptr) retryLoader->SetActive(true);
  CheckInternetConnection();
  Invoke([this] { HideRetryLoader(); }, kRetryLoaderSeconds);
}

void GameManager::HideRetryLoader() {
  if (retryLoader != nullptr) retryLoader->SetActive(false);
  if (retryText != nullptr) retryText->SetActive(true);
  if (retryBtn != nullptr) retryBtn->SetInteractable(true);
}

}  // namespace quorrel
