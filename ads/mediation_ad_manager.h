#pragma once
// The one object through which the game shows ads: it starts the ad-mediation service when it is
// created, loads one ad of each format once the service is ready, shows the loader overlay and
// freezes game time while a full-screen ad opens, and loads again after closes and failures.
// Every step writes a developer log line ("ZQ:- ...").
//
// A show that the service never answers would leave the loader up and game time frozen; a
// watchdog on real time (showTimeoutSeconds) hides the loader and restores time after that long.
// A notification that comes later still runs its handler as usual.

#include <string>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "game/ad_requests.h"
#include "platform/ads.h"

namespace quorrel {

class GameObject;

struct MediationAdSettings {
  std::string appKey;             // the ad-mediation app key (content/game.json "ads.app_key")
  float showTimeoutSeconds = 10;  // real time; 0 or less: no watchdog
};

class MediationAdManager : public Behaviour, public AdRequests {
 public:
  // Without a service of its own the manager drives its scene context's (`adService`).
  explicit MediationAdManager(MediationAdSettings settings, AdService* service = nullptr);

  // The manager other parts call: the latest one created in the active scene (none once it is
  // destroyed).
  static MediationAdManager* _instance();

  // The loader overlay shown while a full-screen ad opens (the scene's; none: no overlay).
  void SetLoader(GameObject* loader) { adLoader_ = loader; }
  GameObject* loader() const { return adLoader_; }
  ObjectRef<GameObject> rewardObj;  // paid when a rewarded ad closes; set by ShowRewardAd

  void Awake() override;
  void OnDestroy() override;

  void ShowInterstitialAd() override;
  void ShowRewardAd(GameObject* obj) override;
  void SimpleShowReward();
  void ShowBannerAd();

  void ShowLoaderUI();
  void HideLoaderUI();
  void LoadInterAds();
  void LoadRewardAd();
  void LoadBannerAd();
  void ReloadInterAd();
  void ReloadRewardAd();

  // Service notifications.
  void SdkInitializationCompletedEvent();
  void InterstitialOnAdReadyEvent(const AdInfo& info);
  void InterstitialOnAdLoadFailed(const AdError& error);
  void InterstitialOnAdOpenedEvent(const AdInfo& info);
  void InterstitialOnAdClickedEvent(const AdInfo& info);
  void InterstitialOnAdShowSucceededEvent(const AdInfo& info);
  void InterstitialOnAdShowFailedEvent(const AdError& error, const AdInfo& info);
  void InterstitialOnAdClosedEvent(const AdInfo& info);
  void RewardedVideoOnAdOpenedEvent(const AdInfo& info);
  void RewardedVideoOnAdClosedEvent(const AdInfo& info);
  void RewardedVideoOnAdAvailable(const AdInfo& info);
  void RewardedVideoOnAdUnavailable();
  void RewardedVideoOnAdShowFailedEvent(const AdError& error, const AdInfo& info);
  void RewardedVideoOnAdRewardedEvent(const AdPlacement& placement, const AdInfo& info);
  void RewardedVideoOnAdClickedEvent(const AdPlacement& placement, const AdInfo& info);
  void BannerOnAdLoadedEvent(const AdInfo& info);
  void BannerOnAdLoadFailedEvent(const AdError& error);
  void BannerOnAdClickedEvent(const AdInfo& info);
  void BannerOnAdScreenPresentedEvent(const AdInfo& info);
  void BannerOnAdScreenDismissedEvent(const AdInfo& info);
  void BannerOnAdLeftApplicationEvent(const AdInfo& info);

  AdService* service() const { return service_; }
  // True while a full-screen show waits for the service's first answer.
  bool awaitingShowAnswer() const { return watchdog_ != 0; }

 private:
  GameObject* adLoader_ = nullptr;
  void StartShowWatchdog();
  void StopShowWatchdog();
  Routine ShowWatchdog(float seconds);
  void GrantReward();

  MediationAdSettings settings_;
  AdService* service_;
  RoutineId watchdog_ = 0;
  bool frozen_ = false;  // the loader is up and game time stopped
};

}  // namespace quorrel
