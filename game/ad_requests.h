#pragma once
// How the screens and the reward button ask for ads. The ad layer sits above them, so they reach
// the ad manager through this small interface: the manager in charge puts itself in its scene's
// GameContext (`ads`), and a reward button implements RewardAdReceiver to be paid when its
// rewarded ad closes.

#include <string>

namespace quorrel {

class GameObject;

class RewardAdReceiver {
 public:
  virtual ~RewardAdReceiver() = default;
  virtual void OnRewardAdGranted(const std::string& id, double amount) = 0;
};

class AdRequests {
 public:
  virtual ~AdRequests() = default;
  // A full-screen ad between levels, if one is ready.
  virtual void ShowInterstitialAd() = 0;
  // A rewarded ad whose close pays the RewardAdReceiver component of `rewardObject`.
  virtual void ShowRewardAd(GameObject* rewardObject) = 0;
};

}  // namespace quorrel
