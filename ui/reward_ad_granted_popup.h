#pragma once
// Announces a rewarded ad's payout ("x 100"); as it closes, the coins fly to the counter.

#include <cstdint>

#include "ui/popup.h"

namespace quorrel {

class CoinAnimationController;
class Text;

class RewardAdGrantedPopup : public Popup {
 public:
  GameObject* coinObject = nullptr;
  Text* amountText = nullptr;
  CoinAnimationController* coinAnimationController = nullptr;
  std::int32_t amount = 0;

  void OnShowing(const PopupData& inData) override;
  void OnHiding(bool cancelled) override;
};

}  // namespace quorrel
