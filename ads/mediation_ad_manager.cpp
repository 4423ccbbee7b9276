/*
 * Drives an ad service for the game and looks after game time around full-screen ads. Awake
 * settles which service to use and starts it; the service's initialisation event then loads the
 * three formats and attaches the handlers. A show request raises the loader, stops time, asks the
 * service and starts the watchdog. News that the ad is up stops only the watchdog, while a close,
 * a failure or the timeout goes through HideLoaderUI, which restores time. A request that finds no
 * ad ready just asks for a load.
 */
#include "ads/mediation_ad_manager.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/game_context.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

namespace {

constexpr float kRewardReloadDelaySeconds = 3;
constexpr double kRewardAmount = 100;

std::string FailureLine(std::string_view head, const AdError& error) {
  return std::string(head) + " -> Error code :-  " + std::to_string(error.code) + "  <-->  " +
         error.description;
}

}  // namespace

// Null when no game context is active, so callers have to test the result.
MediationAdManager* MediationAdManager::_instance() {
  const GameContext* context = GameContext::Active();
  return context != nullptr ? context->Instance<MediationAdManager>() : nullptr;
}

MediationAdManager::MediationAdManager(MediationAdSettings settings, AdService* service)
    : settings_(std::move(settings)), service_(service) {}

void MediationAdManager::Awake() {
  if (GameContext* context = GameContext::Of(*this)) {
    context->TakeInstance(*this);
    context->ads = this;
    if (service_ == nullptr) service_ = context->adService;
  }
  // The manager is already registered at this point, so callers still find it. Without a service
  // their show requests fall through to the reloads, which do nothing.
  if (service_ == nullptr) {
    log::Error("[MediationAdManager] No ad service: ads are off.");
    return;
  }
  service_->Init(settings_.appKey);
  // The subscription follows Init, so the service is expected to report completion after Init has
  // returned.
  service_->onSdkInitializationCompleted.Subscribe(this,
                                                   [this] { SdkInitializationCompletedEvent(); });
}

void MediationAdManager::OnDestroy() {
  // The handlers capture this, so they must not stay with the service once the manager is gone.
  if (service_ != nullptr) service_->Unsubscribe(this);
  // The clock outlives the scene: a manager that goes while its loader froze the game must not
  // leave the next scene frozen.
  if (frozen_) Engine::Get().clock().SetTimeScale(1);
  if (GameContext* context = GameContext::Of(*this)) {
    context->LeaveInstance(*this);
    // Cleared only if it still points here: a newer manager may have put itself in the context
    // already.
    if (context->ads == this) context->ads = nullptr;
  }
}

// --- Show requests -------------------------------------------------------------------------

void MediationAdManager::ShowInterstitialAd() {
  if (service_ != nullptr && service_->IsInterstitialReady()) {
    // Time is stopped before the service is asked. In the other order, a failure answered inside
    // the call would restore time first and the freeze would then come on top of it.
    ShowLoaderUI();
    service_->ShowInterstitial();
    StartShowWatchdog();
  } else {
    ReloadInterAd();
  }
}

void MediationAdManager::ShowRewardAd(GameObject* obj) {
  if (service_ != nullptr && service_->IsRewardedVideoAvailable()) {
    ShowLoaderUI();
    // Set only when a show really starts. GrantReward reads it after the ad has closed, which is
    // why it is kept as a reference that can find its target gone.
    rewardObj = obj;
    service_->ShowRewardedVideo();
    StartShowWatchdog();
  } else {
    ReloadRewardAd();
  }
}

void MediationAdManager::SimpleShowReward() {
  if (service_ != nullptr && service_->IsRewardedVideoAvailable()) {
    ShowLoaderUI();
    service_->ShowRewardedVideo();
    StartShowWatchdog();
  } else {
    ReloadRewardAd();
  }
}

void MediationAdManager::ShowBannerAd() {
  if (service_ != nullptr) service_->DisplayBanner();
}

// --- Loader --------------------------------------------------------------------------------

void MediationAdManager::ShowLoaderUI() {
  if (adLoader_ != nullptr) adLoader_->SetActive(true);
  Engine::Get().clock().SetTimeScale(0);
  // Records that this manager stopped time, so that OnDestroy restarts it only in that case.
  frozen_ = true;
}

// The common way out of a show. It also runs when no show is waiting, for instance after a failed
// interstitial load; then there is no watchdog to stop and the overlay is simply set inactive
// again. Time goes to 1, not to a remembered earlier scale.
void MediationAdManager::HideLoaderUI() {
  StopShowWatchdog();
  if (adLoader_ != nullptr) adLoader_->SetActive(false);
  Engine::Get().clock().SetTimeScale(1);
  frozen_ = false;
}

void MediationAdManager::StartShowWatchdog() {
  // A new show replaces the old watchdog, so a timer left from an earlier show cannot cut the new
  // one short.
  StopShowWatchdog();
  if (settings_.showTimeoutSeconds > 0)
    watchdog_ = StartCoroutine(ShowWatchdog(settings_.showTimeoutSeconds));
}

void MediationAdManager::StopShowWatchdog() {
  // The id is cleared as it is read, so a second stop does nothing and awaitingShowAnswer turns
  // false at once.
  if (watchdog_ != 0) StopCoroutine(std::exchange(watchdog_, 0));
}

Routine MediationAdManager::ShowWatchdog(float seconds) {
  // Must be real time: the loader has set the game's time scale to 0, and a wait on game time
  // would not end.
  co_await WaitForSecondsRealtime{seconds};
  // Cleared before HideLoaderUI, because that calls StopShowWatchdog, which would otherwise stop
  // the very coroutine that is running here.
  watchdog_ = 0;
  HideLoaderUI();
  log::Warning(
      Format("ZQ:- Ad show got no answer in {0} s: loader hidden, game time resumed.", seconds));
}

// --- Loads ---------------------------------------------------------------------------------

void MediationAdManager::LoadInterAds() {
  service_->LoadInterstitial();
  // Each handler is registered under this, the key by which OnDestroy removes them all with one
  // Unsubscribe.
  InterstitialAdEvents& events = service_->interstitial;
  events.onAdReady.Subscribe(this, [this](const AdInfo& i) { InterstitialOnAdReadyEvent(i); });
  events.onAdLoadFailed.Subscribe(this,
                                  [this](const AdError& e) { InterstitialOnAdLoadFailed(e); });
  events.onAdOpened.Subscribe(this, [this](const AdInfo& i) { InterstitialOnAdOpenedEvent(i); });
  events.onAdClicked.Subscribe(this, [this](const AdInfo& i) { InterstitialOnAdClickedEvent(i); });
  events.onAdShowSucceeded.Subscribe(
      this, [this](const AdInfo& i) { InterstitialOnAdShowSucceededEvent(i); });
  events.onAdShowFailed.Subscribe(
      this, [this](const AdError& e, const AdInfo& i) { InterstitialOnAdShowFailedEvent(e, i); });
  events.onAdClosed.Subscribe(this, [this](const AdInfo& i) { InterstitialOnAdClosedEvent(i); });
}

void MediationAdManager::LoadRewardAd() {
  service_->LoadRewardedVideo();
  RewardedAdEvents& events = service_->rewarded;
  events.onAdOpened.Subscribe(this, [this](const AdInfo& i) { RewardedVideoOnAdOpenedEvent(i); });
  events.onAdClosed.Subscribe(this, [this](const AdInfo& i) { RewardedVideoOnAdClosedEvent(i); });
  events.onAdAvailable.Subscribe(this, [this](const AdInfo& i) { RewardedVideoOnAdAvailable(i); });
  events.onAdUnavailable.Subscribe(this, [this] { RewardedVideoOnAdUnavailable(); });
  events.onAdShowFailed.Subscribe(
      this, [this](const AdError& e, const AdInfo& i) { RewardedVideoOnAdShowFailedEvent(e, i); });
  events.onAdRewarded.Subscribe(this, [this](const AdPlacement& p, const AdInfo& i) {
    RewardedVideoOnAdRewardedEvent(p, i);
  });
  events.onAdClicked.Subscribe(
      this, [this](const AdPlacement& p, const AdInfo& i) { RewardedVideoOnAdClickedEvent(p, i); });
}

void MediationAdManager::LoadBannerAd() {
  service_->LoadBanner(AdBannerSize::Smart, AdBannerPosition::Bottom);
  BannerAdEvents& events = service_->banner;
  events.onAdLoaded.Subscribe(this, [this](const AdInfo& i) { BannerOnAdLoadedEvent(i); });
  events.onAdLoadFailed.Subscribe(this, [this](const AdError& e) { BannerOnAdLoadFailedEvent(e); });
  events.onAdClicked.Subscribe(this, [this](const AdInfo& i) { BannerOnAdClickedEvent(i); });
  events.onAdScreenPresented.Subscribe(
      this, [this](const AdInfo& i) { BannerOnAdScreenPresentedEvent(i); });
  events.onAdScreenDismissed.Subscribe(
      this, [this](const AdInfo& i) { BannerOnAdScreenDismissedEvent(i); });
  events.onAdLeftApplication.Subscribe(
      this, [this](const AdInfo& i) { BannerOnAdLeftApplicationEvent(i); });
}

// Only asks for a load, since the handlers attached by LoadInterAds stay in place. Unlike that
// method it tests the service, because a show request can lead here when there is none.
void MediationAdManager::ReloadInterAd() {
  if (service_ != nullptr) service_->LoadInterstitial();
}

void MediationAdManager::ReloadRewardAd() {
  if (service_ != nullptr) service_->LoadRewardedVideo();
}

// --- Notifications -------------------------------------------------------------------------

void MediationAdManager::SdkInitializationCompletedEvent() {
  log::Info("ZQ:- Ad SDK Initialization Completed...");
  // These three use the service without a null test: the event that leads here comes from the
  // service itself.
  LoadInterAds();
  LoadRewardAd();
  LoadBannerAd();
}

void MediationAdManager::InterstitialOnAdReadyEvent(const AdInfo& /*info*/) {
  log::Info("ZQ:- Interstitial Ad Loaded...");
}

// Nothing is retried here. The next ShowInterstitialAd that finds no ad ready asks for a new load.
void MediationAdManager::InterstitialOnAdLoadFailed(const AdError& error) {
  log::Error(FailureLine("ZQ:- +++++> Inter Failed to Load.", error));
  HideLoaderUI();
}

// Only the timeout is called off. The loader and the stopped time stay until the ad closes, so the
// game does not run on behind it.
void MediationAdManager::InterstitialOnAdOpenedEvent(const AdInfo& /*info*/) {
  StopShowWatchdog();  // answered: the ad is on the screen
}

// A click needs no answer: the freeze still ends with the close event.
void MediationAdManager::InterstitialOnAdClickedEvent(const AdInfo& /*info*/) {}

void MediationAdManager::InterstitialOnAdShowSucceededEvent(const AdInfo& /*info*/) {
  StopShowWatchdog();
}

void MediationAdManager::InterstitialOnAdShowFailedEvent(const AdError& /*error*/,
                                                         const AdInfo& /*info*/) {
  log::Info("ZQ:- +++++> Interstitial Ad Failed to Show.");
  HideLoaderUI();
}

void MediationAdManager::InterstitialOnAdClosedEvent(const AdInfo& /*info*/) {
  log::Info("ZQ:- +++++> Interstitial Ad Closed.");
  // Time is restored before the next load is requested, so the game does not wait for that load.
  HideLoaderUI();
  ReloadInterAd();
}

void MediationAdManager::RewardedVideoOnAdOpenedEvent(const AdInfo& /*info*/) {
  StopShowWatchdog();
}

void MediationAdManager::RewardedVideoOnAdClosedEvent(const AdInfo& /*info*/) {
  // Time runs again before the reward is paid, so the receiver does not start its work in a frozen
  // game. Unlike the interstitial's close, this handler requests no new load; a later ShowRewardAd
  // that finds none available does.
  HideLoaderUI();
  log::Info("ZQ:- ----> Reward Ad Closed.");
  GrantReward();
}

void MediationAdManager::GrantReward() {
  // The target may have been destroyed since the show: the reference then finds nothing.
  GameObject* target = rewardObj.Get();
  if (target == nullptr) return;
  // A target without a RewardAdReceiver is passed over silently.
  if (auto* receiver = target->GetComponent<RewardAdReceiver>())
    receiver->OnRewardAdGranted("", kRewardAmount);
}

void MediationAdManager::RewardedVideoOnAdAvailable(const AdInfo& /*info*/) {
  log::Info("ZQ:- Reward Ad Loaded...");
}

void MediationAdManager::RewardedVideoOnAdUnavailable() {
  log::Info("ZQ:- ----> Reward Ad Unavailable.");
  // This can arrive while a show is waiting, and time must not stay stopped for an ad that is not
  // coming.
  HideLoaderUI();
}

void MediationAdManager::RewardedVideoOnAdShowFailedEvent(const AdError& /*error*/,
                                                          const AdInfo& /*info*/) {
  log::Info("ZQ:- ----> Reward Ad failed to show.");
  HideLoaderUI();
  // The reload waits 3 seconds instead of following the failure at once. A failed interstitial
  // show requests none and leaves that to the next show request.
  Invoke([this] { ReloadRewardAd(); }, kRewardReloadDelaySeconds);
}

// The reward is paid on close, not on the network's own reward notification.
void MediationAdManager::RewardedVideoOnAdRewardedEvent(const AdPlacement& /*placement*/,
                                                        const AdInfo& /*info*/) {}

void MediationAdManager::RewardedVideoOnAdClickedEvent(const AdPlacement& /*placement*/,
                                                       const AdInfo& /*info*/) {}

void MediationAdManager::BannerOnAdLoadedEvent(const AdInfo& /*info*/) {
  log::Info("ZQ:- Banner Ad Loaded...");
}

// Only logged: banners neither raise the loader nor stop time, so there is nothing to undo.
void MediationAdManager::BannerOnAdLoadFailedEvent(const AdError& error) {
  log::Error(FailureLine("ZQ:- ....> Banner Failed to Load.", error));
}

// The remaining banner events are subscribed in LoadBannerAd but change no state here.
void MediationAdManager::BannerOnAdClickedEvent(const AdInfo& /*info*/) {}
void MediationAdManager::BannerOnAdScreenPresentedEvent(const AdInfo& /*info*/) {}
void MediationAdManager::BannerOnAdScreenDismissedEvent(const AdInfo& /*info*/) {}
void MediationAdManager::BannerOnAdLeftApplicationEvent(const AdInfo& /*info*/) {}

}  // namespace quorrel
