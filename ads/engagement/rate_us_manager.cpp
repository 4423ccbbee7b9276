#include "ads/engagement/rate_us_manager.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "platform/log.h"
#include "ui/popup.h"

namespace quorrel {

std::string RateUsManager::StorePageUrl() const {
  return storePageAddress + Engine::Get().app().packageId;
}

void RateUsManager::StarRated(int idx) {
  for (GameObject* star : stars) {
    if (star != nullptr) star->SetActive(false);
  }
  isStarSelected_ = true;
  // An earlier animation keeps running: its stars may still appear after this pick.
  StartCoroutine(LightStars(idx));
}

Routine RateUsManager::LightStars(int idx) {
  for (int k = 1; k <= idx; ++k) {
    if (k <= static_cast<int>(stars.size()) && stars[static_cast<std::size_t>(k - 1)] != nullptr) {
      stars[static_cast<std::size_t>(k - 1)]->SetActive(true);
    }
    co_await WaitForSeconds{kStarStepSeconds};
  }
}

void RateUsManager::OpenStoreURl() {
  if (!isStarSelected_) return;
  if (storePageAddress.empty()) {
    log::Warning("[RateUsManager] No store page address is set");
  }
  const bool opened = !storePageAddress.empty() && Engine::Get().OpenURL(StorePageUrl());
  CloseRatePopup();
  // Only a page that really opened ends the prompting; otherwise the player is asked again.
  if (opened) Engine::Get().prefs().SetInt(Popup::kRatingSubmittedKey, 1);
}

void RateUsManager::CloseRatePopup() {
  gameObject().SetActive(false);
  isStarSelected_ = false;
  Engine::Get().prefs().SetInt(Popup::kRateUsCounterKey, 0);
}

}  // namespace quorrel
