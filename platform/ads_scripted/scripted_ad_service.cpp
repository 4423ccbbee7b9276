/*
 * Plays the network's side of the ad service under a test's control. Requests are written into
 * requests_, while the trigger methods post the matching event through Deliver, so subscribers
 * hear of it when the main-thread queue runs. The two sides are not linked: a trigger needs no
 * earlier request.
 */
#include "platform/ads_scripted/scripted_ad_service.h"

namespace quorrel {

void ScriptedAdService::Init(const std::string& appKey) {
  // Keys are appended, so a repeated Init shows up as a second entry.
  requests_.initKeys.push_back(appKey);
  if (completeInitOnInit) CompleteInit();
}

// Loads are counted, but only the latest size and position are kept: after a Banner load and then
// a Smart one, bannerLoads is 2 and bannerSize is Smart.
void ScriptedAdService::LoadBanner(AdBannerSize size, AdBannerPosition position) {
  ++requests_.bannerLoads;
  requests_.bannerSize = size;
  requests_.bannerPosition = position;
}

void ScriptedAdService::CompleteInit() {
  Deliver([this] { onSdkInitializationCompleted.Invoke(); });
}

// Leaves the interstitialReady flag alone; a test that wants IsInterstitialReady to agree sets it
// as well.
void ScriptedAdService::InterstitialReady() {
  Deliver([this] { interstitial.onAdReady.Invoke(Info()); });
}

void ScriptedAdService::InterstitialLoadFailed(int code, std::string description) {
  // The error is built now and owned by the task, because the parameters are gone by the time the
  // queue runs.
  Deliver([this, error = AdError{code, std::move(description)}] {
    interstitial.onAdLoadFailed.Invoke(error);
  });
}

void ScriptedAdService::InterstitialOpened() {
  Deliver([this] { interstitial.onAdOpened.Invoke(Info()); });
}

void ScriptedAdService::InterstitialClicked() {
  Deliver([this] { interstitial.onAdClicked.Invoke(Info()); });
}

void ScriptedAdService::InterstitialShowSucceeded() {
  Deliver([this] { interstitial.onAdShowSucceeded.Invoke(Info()); });
}

void ScriptedAdService::InterstitialShowFailed(int code, std::string description) {
  Deliver([this, error = AdError{code, std::move(description)}] {
    interstitial.onAdShowFailed.Invoke(error, Info());
  });
}

void ScriptedAdService::InterstitialClosed() {
  Deliver([this] { interstitial.onAdClosed.Invoke(Info()); });
}

void ScriptedAdService::RewardedAvailable() {
  Deliver([this] { rewarded.onAdAvailable.Invoke(Info()); });
}

void ScriptedAdService::RewardedUnavailable() {
  Deliver([this] { rewarded.onAdUnavailable.Invoke(); });
}

void ScriptedAdService::RewardedOpened() {
  Deliver([this] { rewarded.onAdOpened.Invoke(Info()); });
}

void ScriptedAdService::RewardedShowFailed(int code, std::string description) {
  Deliver([this, error = AdError{code, std::move(description)}] {
    rewarded.onAdShowFailed.Invoke(error, Info());
  });
}

// Always names the same placement, with a reward of 100 coins, and does not close the ad:
// RewardedClosed is a separate step, so a test picks the order.
void ScriptedAdService::RewardedRewarded() {
  Deliver([this] { rewarded.onAdRewarded.Invoke(Placement(), Info()); });
}

void ScriptedAdService::RewardedClicked() {
  Deliver([this] { rewarded.onAdClicked.Invoke(Placement(), Info()); });
}

void ScriptedAdService::RewardedClosed() {
  Deliver([this] { rewarded.onAdClosed.Invoke(Info()); });
}

void ScriptedAdService::BannerLoaded() {
  Deliver([this] { banner.onAdLoaded.Invoke(Info()); });
}

void ScriptedAdService::BannerLoadFailed(int code, std::string description) {
  Deliver([this, error = AdError{code, std::move(description)}] {
    banner.onAdLoadFailed.Invoke(error);
  });
}

void ScriptedAdService::BannerClicked() {
  Deliver([this] { banner.onAdClicked.Invoke(Info()); });
}

}  // namespace quorrel
