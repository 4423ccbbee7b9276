/*
 * Answers requests for ads with failure notifications posted through Deliver, so a caller goes
 * through the same asynchronous path as with a network that has ads.
 */
#include "platform/ads_none/no_fill_ad_service.h"

namespace quorrel {

namespace {

AdError NoFill() {
  return {AdErrorCode::kNoFill, "no fill: ads are off (network \"none\")"};
}
AdInfo Info() {
  return {"none", ""};
}

class NoFillAdService : public AdService {
 public:
  explicit NoFillAdService(MainThreadQueue& mainThread) : AdService(mainThread) {}

  void Init(const std::string& /*appKey*/) override {
    // Initialisation still succeeds, whatever the key, so a caller that waits for this event
    // before loading is not held up.
    Deliver([this] { onSdkInitializationCompleted.Invoke(); });
  }
  void LoadInterstitial() override {
    Deliver([this] { interstitial.onAdLoadFailed.Invoke(NoFill()); });
  }
  bool IsInterstitialReady() const override { return false; }
  void ShowInterstitial() override {
    Deliver([this] { interstitial.onAdShowFailed.Invoke(NoFill(), Info()); });
  }
  void LoadRewardedVideo() override {
    // This event takes no arguments, so the no-fill code cannot travel with it as it does for the
    // other two formats.
    Deliver([this] { rewarded.onAdUnavailable.Invoke(); });
  }
  bool IsRewardedVideoAvailable() const override { return false; }
  void ShowRewardedVideo() override {
    Deliver([this] { rewarded.onAdShowFailed.Invoke(NoFill(), Info()); });
  }
  void LoadBanner(AdBannerSize /*size*/, AdBannerPosition /*position*/) override {
    Deliver([this] { banner.onAdLoadFailed.Invoke(NoFill()); });
  }
  // No banner ever loads, so there is nothing to put up or take down, and neither call sends a
  // notification.
  void DisplayBanner() override {}
  void HideBanner() override {}
};

}  // namespace

std::unique_ptr<AdService> MakeNoFillAdService(MainThreadQueue& mainThread) {
  return std::make_unique<NoFillAdService>(mainThread);
}

}  // namespace quorrel
