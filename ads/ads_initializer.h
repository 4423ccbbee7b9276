#pragma once
// The managers written for other ad networks. AdsInitializer is where the remote configuration
// reports that its data arrived; RewardAdHandler reveals the reward buttons when the rewarded
// placement has loaded; AdsManager keeps itself as the one instance across scene loads. Their
// loaders freeze game time first and then show the overlay (and restore time before hiding it).
// No network drives them in this game; their handlers are what such a binding would call.

#include <string>
#include <vector>

#include "engine/component.h"

namespace quorrel {

class AdService;
class GameObject;
class RewardAdHandler;

class AdsInitializer : public Behaviour {
 public:
  // The latest created in the active scene (none once it is destroyed).
  static AdsInitializer* _instance();

  std::string gameID;
  bool isTestingMode = true;
  std::string bannerAdID;
  std::string interAdID;
  std::string rewardAdID;
  bool isShowAds = false;
  RewardAdHandler* rewardAdHandler = nullptr;
  GameObject* adLoaderUI = nullptr;
  // The network that shows the banner again after a load error; none: nothing to show it with.
  AdService* bannerService = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // The remote configuration arrived; its values are not kept.
  void GetData(const std::string& bannerID, const std::string& interID, const std::string& rewardID,
               bool adPerm);
  void ShowAdLoaderUI();
  void HideAdLoaderUI();
  void OnBannerLoadError(const std::string& error);
  void OnInterstitialShowStart();
  void showBannerAd();
  // True once the remote configuration has arrived.
  bool isDataFetched() const { return isDataFetched_; }

 private:
  bool isDataFetched_ = false;
};

class RewardAdHandler : public Behaviour {
 public:
  GameObject* adLoaderUI = nullptr;
  std::vector<GameObject*> rewardAdBtns;

  void ShowAdLoaderUI();
  void HideAdLoaderUI();
  void OnPlacementLoaded(const std::string& placementId);
  void OnShowClick();
  void OnShowStart();
  void GrantRewardAdrewards();
};

class AdsManager : public Behaviour {
 public:
  static AdsManager* instance;  // the first one created; kept across scene loads

  std::string bannerID;
  std::string interstitialID;
  std::string rewardID;
  std::string appOpenID;
  GameObject* adLoaderUI = nullptr;

  // Its object must be a root: that whole object is what survives scene loads.
  void Awake() override;
  void OnDestroy() override;
  void ShowAdLoaderUI();
  void HideAdLoaderUI();
};

}  // namespace quorrel
