#pragma once
// How the screens and the reward button ask for ads. The ad layer sits above them, so they reach
// the ad manager through this small interface: the manager in charge registers itself here, and
// a reward button implements RewardAdReceiver to be paid when its rewarded ad closes.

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

  // The ad manager in charge, or null when the scene has none.
  static AdRequests* Current() { return current(); }
  static void SetCurrent(AdRequests* requests) { current() = requests; }
  // Clears the slot only if `requests` still holds it.
  static void ClearCurrent(const AdRequests* requests) {
    if (current() == requests) current() = nullptr;
  }

 private:
  static AdRequests*& current() {
    static AdRequests* slot = nullptr;
    return slot;
  }
};

}  // namespace quorrel
