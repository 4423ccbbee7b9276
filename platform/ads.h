#pragma once
// The ad-mediation service: one ad network behind the operations the game's ad manager needs.
// Start it with an app key; load, test and show interstitial and rewarded ads; load and display
// a banner. Every outcome comes back as a notification on one of the per-format events below,
// and every notification reaches the game on the main thread: backends post each one to the
// main-thread queue they were made with (the engine's), never calling a subscriber from inside a
// request.
//
// Backends: the house network (ads/house, drawn by the game itself), a scripted one for tests
// (platform/ads_scripted) and "none" (platform/ads_none), where every load fails with
// AdErrorCode::kNoFill.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/main_thread_queue.h"
#include "platform/signal.h"

namespace quorrel {

// Codes carried by AdError. Backends use these; the manager only logs them.
namespace AdErrorCode {
inline constexpr int kNoFill = 1;           // the network has no ad to give ("no fill")
inline constexpr int kNotInitialised = 2;   // a request before Init
inline constexpr int kNotReady = 3;         // a show with nothing loaded
inline constexpr int kNoCreative = 4;       // the network's catalogue holds nothing usable
inline constexpr int kShowInterrupted = 5;  // the ad was taken off the screen before it closed
inline constexpr int kAlreadyShowing = 6;   // a show while another full-screen ad is up
}  // namespace AdErrorCode

struct AdError {
  int code = 0;
  std::string description;
};

// What the network says about the ad a notification concerns (the manager does not read it).
struct AdInfo {
  std::string network;
  std::string creativeId;
};

// The reward a rewarded placement names (the manager does not read it either).
struct AdPlacement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

enum class AdBannerSize { Banner, Large, Rectangle, Smart };
enum class AdBannerPosition { Top, Bottom };
// The preset's name as networks know it ("SMART", ...).
const char* AdBannerSizeName(AdBannerSize size);

// A notification list (the one signal type): subscribers are called in the order they subscribed.
// A subscriber's owner can take all its subscriptions back at once (AdService::Unsubscribe), so a
// handler never outlives the object it calls.
template <typename... Args>
using AdEvent = Signal<Args...>;

struct InterstitialAdEvents {
  AdEvent<AdInfo> onAdReady;
  AdEvent<AdError> onAdLoadFailed;
  AdEvent<AdInfo> onAdOpened;
  AdEvent<AdInfo> onAdClicked;
  AdEvent<AdInfo> onAdShowSucceeded;
  AdEvent<AdError, AdInfo> onAdShowFailed;
  AdEvent<AdInfo> onAdClosed;
};

struct RewardedAdEvents {
  AdEvent<AdInfo> onAdOpened;
  AdEvent<AdInfo> onAdClosed;
  AdEvent<AdInfo> onAdAvailable;
  AdEvent<> onAdUnavailable;
  AdEvent<AdError, AdInfo> onAdShowFailed;
  AdEvent<AdPlacement, AdInfo> onAdRewarded;
  AdEvent<AdPlacement, AdInfo> onAdClicked;
};

struct BannerAdEvents {
  AdEvent<AdInfo> onAdLoaded;
  AdEvent<AdError> onAdLoadFailed;
  AdEvent<AdInfo> onAdClicked;
  AdEvent<AdInfo> onAdScreenPresented;
  AdEvent<AdInfo> onAdScreenDismissed;
  AdEvent<AdInfo> onAdLeftApplication;
};

class AdService {
 public:
  virtual ~AdService() = default;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // Starts the network; onSdkInitializationCompleted follows (again after every call).
  virtual void Init(const std::string& appKey) = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;

  virtual void LoadRewardedVideo() = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo() = 0;

  // Requests a banner; where the network shows loaded banners at once, DisplayBanner is only
  // needed after HideBanner.
  virtual void LoadBanner(AdBannerSize size, AdBannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  AdEvent<> onSdkInitializationCompleted;
  InterstitialAdEvents interstitial;
  RewardedAdEvents rewarded;
  BannerAdEvents banner;

  // Takes back every subscription `owner` made on any of the events.
  void Unsubscribe(const void* owner);

 protected:
  explicit AdService(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
  // Hands a notification to the main thread. It is dropped if the service is gone by then.
  void Deliver(std::function<void()> notification);

 private:
  MainThreadQueue& mainThread_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorrel
