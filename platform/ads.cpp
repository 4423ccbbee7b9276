/*
 * Holds the parts of the ad service that its backends share: the names of the banner presets, the
 * hand-over of notifications to the main-thread queue, and the removal of one owner's handlers
 * from the events.
 */
#include "platform/ads.h"

namespace quorrel {

const char* AdBannerSizeName(AdBannerSize size) {
  switch (size) {
    case AdBannerSize::Banner:
      return "BANNER";
    case AdBannerSize::Large:
      return "LARGE";
    case AdBannerSize::Rectangle:
      return "RECTANGLE";
    case AdBannerSize::Smart:
      return "SMART";
  }
  // Reached only by a value outside the four presets, such as a cast integer.
  return "BANNER";
}

void AdService::Deliver(std::function<void()> notification) {
  // The task carries a weak reference because alive_ dies with the service: a task that runs later
  // finds it expired and skips a notification whose captured `this` would dangle.
  std::weak_ptr<bool> alive = alive_;
  auto task = [alive, notification = std::move(notification)] {
    if (!alive.expired()) notification();
  };
  mainThread_.Post(std::move(task));
}

// Each event keeps its own list, so an event missing here would go on calling a departed owner's
// handlers.
void AdService::Unsubscribe(const void* owner) {
  onSdkInitializationCompleted.Unsubscribe(owner);
  interstitial.onAdReady.Unsubscribe(owner);
  interstitial.onAdLoadFailed.Unsubscribe(owner);
  interstitial.onAdOpened.Unsubscribe(owner);
  interstitial.onAdClicked.Unsubscribe(owner);
  interstitial.onAdShowSucceeded.Unsubscribe(owner);
  interstitial.onAdShowFailed.Unsubscribe(owner);
  interstitial.onAdClosed.Unsubscribe(owner);
  rewarded.onAdOpened.Unsubscribe(owner);
  rewarded.onAdClosed.Unsubscribe(owner);
  rewarded.onAdAvailable.Unsubscribe(owner);
  rewarded.onAdUnavailable.Unsubscribe(owner);
  rewarded.onAdShowFailed.Unsubscribe(owner);
  rewarded.onAdRewarded.Unsubscribe(owner);
  rewarded.onAdClicked.Unsubscribe(owner);
  banner.onAdLoaded.Unsubscribe(owner);
  banner.onAdLoadFailed.Unsubscribe(owner);
  banner.onAdClicked.Unsubscribe(owner);
  banner.onAdScreenPresented.Unsubscribe(owner);
  banner.onAdScreenDismissed.Unsubscribe(owner);
  banner.onAdLeftApplication.Unsubscribe(owner);
}

}  // namespace quorrel
