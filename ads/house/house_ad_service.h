#pragma once
// The house network: ads the game draws itself from its own catalogue (the game's packs), behind
// the same service interface as any ad network. Loads take a short, configurable real time and
// take the next creative in turn; a full-screen ad is a view over the game (house_ad_view.h); a
// loaded banner shows at once at the bottom of the screen; a click opens the creative's link
// through the engine's URL opener. Timers run on real time, since game time stands still behind
// a full-screen ad.
//
// It lives in the ads layer, not in platform/, because it draws with the engine's UI toolkit.
// Its clock is a small runner object ("house_ads") that it keeps in the active scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/house/house_ad_settings.h"
#include "ads/house/house_ad_view.h"
#include "platform/ads.h"

namespace quorrel {

class Engine;
class HouseAdRunner;

class HouseAdService : public AdService {
 public:
  HouseAdService(Engine& engine, HouseAdSettings settings, std::vector<HouseCreative> creatives,
                 MainThreadQueue& mainThread);
  ~HouseAdService() override;

  void Init(const std::string& appKey) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override;
  void ShowInterstitial() override;
  void LoadRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo() override;
  void LoadBanner(AdBannerSize size, AdBannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;

  // Runs the timers that are due and keeps the views above the game (the runner, every frame).
  void Tick();
  void RunnerGone(const HouseAdRunner* runner);

  // The full-screen view on the screen, or null; the banner view, or null.
  HouseAdView* fullScreenView() const { return fullScreen_; }
  HouseAdView* bannerView() const { return banner_; }

 private:
  enum class Load { None, Loading, Ready };
  struct Slot {
    Load state = Load::None;
    std::size_t creative = 0;
  };
  struct Timer {
    double due;
    std::function<void()> run;
  };

  void After(float seconds, std::function<void()> run);
  void EnsureRunner();
  // Starts a load into `slot`; `done(ok)` runs when the load time is over.
  void StartLoad(Slot& slot, std::function<void(bool ok)> done);
  bool ShowFullScreen(HouseAdKind kind, Slot& slot);
  void ShowBannerView();
  AdInfo InfoFor(std::size_t creative) const;
  static AdError NoCreative();

  Engine& engine_;
  HouseAdSettings settings_;
  std::vector<HouseCreative> creatives_;
  std::size_t nextCreative_ = 0;
  bool initialised_ = false;
  Slot interstitial_;
  Slot rewarded_;
  Slot bannerSlot_;
  bool bannerHidden_ = false;
  HouseAdView* fullScreen_ = nullptr;
  HouseAdView* banner_ = nullptr;
  HouseAdRunner* runner_ = nullptr;
  std::vector<Timer> timers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quorrel
