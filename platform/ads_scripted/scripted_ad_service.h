#pragma once
// An ad network for tests: it records every request and sends a notification only when the test
// fires one, through the main-thread poster like a real network. A show that the test never
// answers gets no notification at all.

#include <string>
#include <vector>

#include "platform/ads.h"

namespace quorrel {

class ScriptedAdService : public AdService {
 public:
  explicit ScriptedAdService(MainThreadQueue& mainThread) : AdService(mainThread) {}

  // What the game asked for.
  struct Requests {
    std::vector<std::string> initKeys;
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int rewardedLoads = 0;
    int rewardedShows = 0;
    int bannerLoads = 0;
    int bannerDisplays = 0;
    int bannerHides = 0;
    AdBannerSize bannerSize = AdBannerSize::Banner;
    AdBannerPosition bannerPosition = AdBannerPosition::Top;
  };
  const Requests& requests() const { return requests_; }

  // What the readiness tests answer.
  bool interstitialReady = false;
  bool rewardedAvailable = false;
  // Init completes by itself unless this is false (then CompleteInit does it).
  bool completeInitOnInit = true;

  void Init(const std::string& appKey) override;
  void LoadInterstitial() override { ++requests_.interstitialLoads; }
  bool IsInterstitialReady() const override { return interstitialReady; }
  void ShowInterstitial() override { ++requests_.interstitialShows; }
  void LoadRewardedVideo() override { ++requests_.rewardedLoads; }
  bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
  void ShowRewardedVideo() override { ++requests_.rewardedShows; }
  void LoadBanner(AdBannerSize size, AdBannerPosition position) override;
  void DisplayBanner() override { ++requests_.bannerDisplays; }
  void HideBanner() override { ++requests_.bannerHides; }

  // Notifications on command, delivered on the next run of the main-thread queue.
  void CompleteInit();
  void InterstitialReady();
  void InterstitialLoadFailed(int code, std::string description);
  void InterstitialOpened();
  void InterstitialClicked();
  void InterstitialShowSucceeded();
  void InterstitialShowFailed(int code, std::string description);
  void InterstitialClosed();
  void RewardedAvailable();
  void RewardedUnavailable();
  void RewardedOpened();
  void RewardedShowFailed(int code, std::string description);
  void RewardedRewarded();
  void RewardedClicked();
  void RewardedClosed();
  void BannerLoaded();
  void BannerLoadFailed(int code, std::string description);
  void BannerClicked();

 private:
  static AdInfo Info() { return {"scripted", "scripted_creative"}; }
  static AdPlacement Placement() { return {"DefaultRewardedVideo", "coins", 100}; }
  Requests requests_;
};

}  // namespace quorrel
