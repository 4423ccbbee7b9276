#pragma once
// A button that offers a rewarded ad for some of a currency. It asks the ad manager (through
// game/ad_requests.h) for a rewarded ad and is paid by it when the ad closes; with no ad manager
// or no ad nothing is granted and the button stays hidden until UpdateUI runs again.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "framework/currency_manager.h"
#include "game/ad_requests.h"

namespace quorrel {

class GameObject;

class RewardAdButton : public Behaviour, public RewardAdReceiver {
 public:
  std::string currencyId = "coins";
  std::int32_t amountToReward = 100;
  GameObject* uiContainer = nullptr;  // the visible part of the button
  bool showOnlyWhenCurrencyIsLow = false;
  std::int32_t currencyShowTheshold = 0;
  bool showRewardGrantedPopup = false;
  std::string rewardGrantedPopupId;
  bool isRewardbtn = false;          // the click is bound elsewhere, not to OnClicked
  bool isDoubleRewardPopup = false;  // UpdateUI leaves the container's visibility alone

  void Start() override;
  void OnDestroy() override;

  void OnClicked();
  void OnRewardAdGranted(const std::string& id, double amount) override;
  void REwardGrant();
  void ActivateIsRewardPopup() { isDoubleRewardPopup = true; }
  void UpdateUI();

 private:
  Connection subscription_;
};

}  // namespace quorrel
