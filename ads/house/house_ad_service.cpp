/*
 * Serves interstitial, rewarded and banner ads from a list of creatives held in memory. A load
 * marks its slot as loading and queues a timer; the runner's tick fires the timer, which fills or
 * empties the slot, and the outcome goes out as an event through Deliver. Showing a full-screen ad
 * uses up its slot and creates a view whose callbacks turn clicks, rewards and closing into
 * further events. The banner's slot stays ready, so its view can be removed and rebuilt without
 * another load. Service, runner and views refer to one another, so whichever goes first must cut
 * the link.
 */
#include "ads/house/house_ad_service.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace quorrel {

// The house network's clock: a runner object in the active scene that ticks the service.
class HouseAdRunner : public Behaviour {
 public:
  HouseAdService* service = nullptr;
  void Update() override {
    if (service != nullptr) service->Tick();
  }
  void OnDestroy() override {
    if (service != nullptr) service->RunnerGone(this);
  }
};

namespace {
const char* kNetwork = "house";
AdError NotReady() {
  return {AdErrorCode::kNotReady, "no house ad is loaded"};
}
AdError NotInitialised() {
  return {AdErrorCode::kNotInitialised, "the house network has not been started"};
}
AdError AlreadyShowing() {
  return {AdErrorCode::kAlreadyShowing, "a house ad is already on the screen"};
}
AdError NoScene() {
  return {AdErrorCode::kShowInterrupted, "there is no scene to show the ad in"};
}
}  // namespace

HouseAdService::HouseAdService(Engine& engine, HouseAdSettings settings,
                               std::vector<HouseCreative> creatives, MainThreadQueue& mainThread)
    : AdService(mainThread),
      engine_(engine),
      settings_(std::move(settings)),
      creatives_(std::move(creatives)) {}

HouseAdService::~HouseAdService() {
  // The views and the runner may outlive the service in a scene that is still loaded.
  if (fullScreen_ != nullptr) fullScreen_->Detach();
  if (banner_ != nullptr) banner_->Detach();
  // With its pointer cleared, the runner's Update and OnDestroy no longer reach the service.
  if (runner_ != nullptr) runner_->service = nullptr;
}

AdError HouseAdService::NoCreative() {
  return {AdErrorCode::kNoCreative, "no fill: the house catalogue has no creative"};
}

// Callers take this copy when they queue an event, so a later load into the same slot cannot
// change which creative the event names. An index outside the list gives an empty id.
AdInfo HouseAdService::InfoFor(std::size_t creative) const {
  return {kNetwork, creative < creatives_.size() ? creatives_[creative].id : std::string()};
}

void HouseAdService::Init(const std::string& /*appKey*/) {
  initialised_ = true;
  EnsureRunner();
  Deliver([this] { onSdkInitializationCompleted.Invoke(); });
}

void HouseAdService::After(float seconds, std::function<void()> run) {
  EnsureRunner();
  timers_.push_back({engine_.clock().realtimeSinceStartup() + seconds, std::move(run)});
}

// The runner belongs to the scene that was active when it was made. Once that scene has destroyed
// it, the next call creates another in the scene active by then; with no active scene, nothing is
// made.
void HouseAdService::EnsureRunner() {
  Scene* scene = engine_.activeScene();
  if (runner_ != nullptr || scene == nullptr) return;
  runner_ = &scene->CreateObject("house_ads").AddComponent<HouseAdRunner>();
  runner_->service = this;
}

void HouseAdService::RunnerGone(const HouseAdRunner* runner) {
  // The comparison keeps the late destruction of an old runner from clearing the pointer to a
  // newer one.
  if (runner_ == runner) runner_ = nullptr;
}

void HouseAdService::Tick() {
  const double now = engine_.clock().realtimeSinceStartup();
  // Due timers are moved out before any of them runs, because a callback may call After, and
  // growing timers_ during the walk would invalidate the iterator.
  std::vector<Timer> due;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  // Asks the engine to wake for each timer still waiting, so that a load finishes on time even
  // when no other frame is needed.
  for (const Timer& timer : timers_) engine_.WakeWithin(timer.due - now);
  for (Timer& timer : due) timer.run();
  // Roots draw in order: the banner above the game, a full-screen ad above everything.
  if (banner_ != nullptr) banner_->gameObject().SetAsLastSibling();
  if (fullScreen_ != nullptr) fullScreen_->gameObject().SetAsLastSibling();
}

// `slot` is captured by reference and must be a member of the service, since the timer uses it
// after this call has returned. The callers check for a load under way; this method does not.
void HouseAdService::StartLoad(Slot& slot, std::function<void(bool ok)> done) {
  slot.state = Load::Loading;
  After(settings_.loadSeconds, [this, &slot, done = std::move(done)] {
    // Must come before the remainder below, which would divide by zero on an empty list.
    if (creatives_.empty()) {
      slot.state = Load::None;
      done(false);
      return;
    }
    // One counter serves all three slots, so successive loads of any kind walk the list in turn:
    // with three creatives, counts 4 and 5 give indexes 1 and 2.
    slot.creative = nextCreative_++ % creatives_.size();
    slot.state = Load::Ready;
    done(true);
  });
}

// --- Interstitial and rewarded --------------------------------------------------------------

void HouseAdService::LoadInterstitial() {
  if (!initialised_) {
    Deliver([this] { interstitial.onAdLoadFailed.Invoke(NotInitialised()); });
    return;
  }
  if (interstitial_.state == Load::Loading) return;  // the load under way answers
  if (interstitial_.state == Load::Ready) {
    Deliver(
        [this, info = InfoFor(interstitial_.creative)] { interstitial.onAdReady.Invoke(info); });
    return;
  }
  StartLoad(interstitial_, [this](bool ok) {
    if (ok) {
      Deliver(
          [this, info = InfoFor(interstitial_.creative)] { interstitial.onAdReady.Invoke(info); });
    } else {
      Deliver([this] { interstitial.onAdLoadFailed.Invoke(NoCreative()); });
    }
  });
}

bool HouseAdService::IsInterstitialReady() const {
  return interstitial_.state == Load::Ready;
}

void HouseAdService::ShowInterstitial() {
  if (ShowFullScreen(HouseAdKind::Interstitial, interstitial_)) return;
  // The reason is worked out after the refusal, in order: an ad on the screen, no scene, then
  // nothing loaded. A refused show leaves the slot as it was, so a ready ad can still be shown
  // later.
  const AdError error = fullScreen_ != nullptr
                            ? AlreadyShowing()
                            : (engine_.activeScene() == nullptr ? NoScene() : NotReady());
  Deliver([this, error] { interstitial.onAdShowFailed.Invoke(error, AdInfo{kNetwork, ""}); });
}

void HouseAdService::LoadRewardedVideo() {
  // Here a call before Init returns without an event, unlike the interstitial's, which reports a
  // failed load.
  if (!initialised_ || rewarded_.state == Load::Loading) return;
  if (rewarded_.state == Load::Ready) {
    Deliver([this, info = InfoFor(rewarded_.creative)] { rewarded.onAdAvailable.Invoke(info); });
    return;
  }
  StartLoad(rewarded_, [this](bool ok) {
    if (ok) {
      Deliver([this, info = InfoFor(rewarded_.creative)] { rewarded.onAdAvailable.Invoke(info); });
    } else {
      Deliver([this] { rewarded.onAdUnavailable.Invoke(); });
    }
  });
}

bool HouseAdService::IsRewardedVideoAvailable() const {
  return rewarded_.state == Load::Ready;
}

void HouseAdService::ShowRewardedVideo() {
  if (ShowFullScreen(HouseAdKind::Rewarded, rewarded_)) return;
  const AdError error = fullScreen_ != nullptr
                            ? AlreadyShowing()
                            : (engine_.activeScene() == nullptr ? NoScene() : NotReady());
  Deliver([this, error] { rewarded.onAdShowFailed.Invoke(error, AdInfo{kNetwork, ""}); });
}

// Returns false without changing anything when the ad cannot be shown, and leaves the failure
// event to the caller. On success the slot is empty and needs a new load.
bool HouseAdService::ShowFullScreen(HouseAdKind kind, Slot& slot) {
  Scene* scene = engine_.activeScene();
  if (slot.state != Load::Ready || fullScreen_ != nullptr || scene == nullptr) return false;
  slot.state = Load::None;  // a creative is shown once per load
  const HouseCreative& creative = creatives_[slot.creative];
  const AdInfo info = InfoFor(slot.creative);
  const bool isRewarded = kind == HouseAdKind::Rewarded;
  // Shared because `close` is copied into two callbacks; a plain bool would give each copy its own
  // flag, and the closed event could go out twice.
  auto closedSent = std::make_shared<bool>(false);
  HouseAdView::Callbacks callbacks;
  callbacks.clicked = [this, info, isRewarded, link = creative.link] {
    engine_.OpenURL(link);
    if (isRewarded) {
      Deliver([this, info] {
        rewarded.onAdClicked.Invoke(AdPlacement{"house_rewarded", "coins", 0}, info);
      });
    } else {
      Deliver([this, info] { interstitial.onAdClicked.Invoke(info); });
    }
  };
  callbacks.rewarded = [this, info] {
    Deliver([this, info] {
      rewarded.onAdRewarded.Invoke(AdPlacement{"house_rewarded", "coins", 0}, info);
    });
  };
  // The close button and a view taken off the screen by its scene both end the ad as closed.
  auto close = [this, info, isRewarded, closedSent] {
    if (std::exchange(*closedSent, true)) return;
    // Cleared before the closed event is delivered, so a handler that shows another ad is not
    // refused as already showing.
    fullScreen_ = nullptr;
    if (isRewarded) {
      Deliver([this, info] { rewarded.onAdClosed.Invoke(info); });
    } else {
      Deliver([this, info] { interstitial.onAdClosed.Invoke(info); });
    }
  };
  callbacks.closed = close;
  callbacks.gone = close;
  const float closeAfter =
      isRewarded ? settings_.rewardedSeconds : settings_.interstitialCloseDelaySeconds;
  fullScreen_ = &HouseAdView::Create(*scene, kind, creative, closeAfter, std::move(callbacks));
  if (isRewarded) {
    Deliver([this, info] { rewarded.onAdOpened.Invoke(info); });
  } else {
    // Both events travel in one delivery, which keeps opened ahead of succeeded.
    Deliver([this, info] {
      interstitial.onAdOpened.Invoke(info);
      interstitial.onAdShowSucceeded.Invoke(info);
    });
  }
  return true;
}

// --- Banner ---------------------------------------------------------------------------------

void HouseAdService::LoadBanner(AdBannerSize /*size*/, AdBannerPosition /*position*/) {
  if (!initialised_) {
    Deliver([this] { banner.onAdLoadFailed.Invoke(NotInitialised()); });
    return;
  }
  if (bannerSlot_.state == Load::Loading) return;
  // There is no shortcut for a banner that is already loaded: a new load takes the next creative,
  // and the current view stays up until it is replaced.
  StartLoad(bannerSlot_, [this](bool ok) {
    if (!ok) {
      Deliver([this] { banner.onAdLoadFailed.Invoke(NoCreative()); });
      return;
    }
    Deliver([this, info = InfoFor(bannerSlot_.creative)] { banner.onAdLoaded.Invoke(info); });
    ShowBannerView();
  });
}

void HouseAdService::DisplayBanner() {
  bannerHidden_ = false;
  ShowBannerView();
}

void HouseAdService::HideBanner() {
  // The flag outlasts this call, so a load that finishes later reports its banner but shows no
  // view until DisplayBanner. The slot is left alone, and DisplayBanner can bring the same
  // creative back.
  bannerHidden_ = true;
  if (banner_ != nullptr) {
    HouseAdView* view = std::exchange(banner_, nullptr);
    view->Detach();
    view->scene().Destroy(view->gameObject());
  }
}

void HouseAdService::ShowBannerView() {
  Scene* scene = engine_.activeScene();
  if (bannerHidden_ || bannerSlot_.state != Load::Ready || scene == nullptr) return;
  if (banner_ != nullptr) {
    HouseAdView* old = std::exchange(banner_, nullptr);
    // The gone callback clears banner_ whichever view it holds, so the old view is detached before
    // the new one is stored.
    old->Detach();
    old->scene().Destroy(old->gameObject());
  }
  const HouseCreative& creative = creatives_[bannerSlot_.creative];
  const AdInfo info = InfoFor(bannerSlot_.creative);
  HouseAdView::Callbacks callbacks;
  callbacks.clicked = [this, info, link = creative.link] {
    engine_.OpenURL(link);
    Deliver([this, info] {
      banner.onAdClicked.Invoke(info);
      banner.onAdLeftApplication.Invoke(info);
    });
  };
  // When the scene takes the view away, only the pointer is dropped; the slot stays ready for a
  // later DisplayBanner in another scene.
  callbacks.gone = [this] { banner_ = nullptr; };
  banner_ = &HouseAdView::Create(*scene, HouseAdKind::Banner, creative, 0, std::move(callbacks));
}

}  // namespace quorrel
