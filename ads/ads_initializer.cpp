/*
 * Turns ad events into changes of the loader overlay, the banner and the reward buttons. The three
 * components show and hide their overlay through the same two helpers, which also set the
 * engine-wide time scale, so a show without its matching hide leaves game time stopped.
 * AdsInitializer is found through the active game context and AdsManager through a static pointer;
 * RewardAdHandler uses the former to learn which placement id counts as its own.
 */
#include "ads/ads_initializer.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "platform/ads.h"
#include "platform/log.h"

namespace quorrel {

namespace {

constexpr float kBannerRetrySeconds = 2;

// Time scale first, then the overlay: the order these networks' managers use.
void ShowLoader(GameObject* loader) {
  Engine::Get().clock().SetTimeScale(0);
  if (loader != nullptr) loader->SetActive(true);
}

void HideLoader(GameObject* loader) {
  // Time returns to 1 whatever it was before the loader appeared, and shows are not counted: the
  // first hide resumes the game.
  Engine::Get().clock().SetTimeScale(1);
  if (loader != nullptr) loader->SetActive(false);
}

}  // namespace

AdsManager* AdsManager::instance = nullptr;

AdsInitializer* AdsInitializer::_instance() {
  const GameContext* context = GameContext::Active();
  return context != nullptr ? context->Instance<AdsInitializer>() : nullptr;
}

void AdsInitializer::Awake() {
  if (GameContext* context = GameContext::Of(*this)) context->TakeInstance(*this);
}

void AdsInitializer::OnDestroy() {
  if (GameContext* context = GameContext::Of(*this)) context->LeaveInstance(*this);
}

void AdsInitializer::GetData(const std::string& /*bannerID*/, const std::string& /*interID*/,
                             const std::string& /*rewardID*/, bool /*adPerm*/) {
  isDataFetched_ = true;
}

void AdsInitializer::ShowAdLoaderUI() {
  ShowLoader(adLoaderUI);
}
void AdsInitializer::HideAdLoaderUI() {
  HideLoader(adLoaderUI);
}

void AdsInitializer::OnBannerLoadError(const std::string& error) {
  log::Info("Banner load Fail! | Reason :- " + error);
  // Each reported error books one further attempt, with no limit and no growing delay, so the
  // attempts end once no error comes back.
  Invoke([this] { showBannerAd(); }, kBannerRetrySeconds);
}

void AdsInitializer::OnInterstitialShowStart() {
  log::Info("ZQ Debug :- interstitial show start");
}

void AdsInitializer::showBannerAd() {
  if (bannerService != nullptr) bannerService->DisplayBanner();
}

void RewardAdHandler::ShowAdLoaderUI() {
  ShowLoader(adLoaderUI);
}
void RewardAdHandler::HideAdLoaderUI() {
  HideLoader(adLoaderUI);
}

void RewardAdHandler::OnPlacementLoaded(const std::string& placementId) {
  const AdsInitializer* initializer = AdsInitializer::_instance();
  // With no active initializer there is no id to compare with, so the buttons keep their state.
  if (initializer == nullptr || placementId != initializer->rewardAdID) return;
  for (GameObject* button : rewardAdBtns) {
    if (button != nullptr) button->SetActive(true);
  }
}

void RewardAdHandler::OnShowClick() {
  log::Info("Rewarded clicked");
}
void RewardAdHandler::OnShowStart() {
  log::Info("Rewarded show start");
}
void RewardAdHandler::GrantRewardAdrewards() {
  log::Info("reward granted after ad complete...");
}

void AdsManager::Awake() {
  if (instance == nullptr) {
    instance = this;
  } else {
    scene().Destroy(gameObject());
  }
  Engine::Get().DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
  // A duplicate that is destroyed must not unregister the first instance.
  if (instance == this) instance = nullptr;
}

void AdsManager::ShowAdLoaderUI() {
  ShowLoader(adLoaderUI);
}
void AdsManager::HideAdLoaderUI() {
  HideLoader(adLoaderUI);
}

}  // namespace quorrel
