/*
 * Shows the granted amount while the popup is open and keeps it for the coin animation that starts
 * on hiding.
 */
#include "ui/reward_ad_granted_popup.h"

#include <string>

#include "engine/ui/text.h"
#include "ui/coin_animation_controller.h"

namespace quorrel {

void RewardAdGrantedPopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  const std::optional<RewardGrantedData> data = RewardGrantedData::From(inData, popupId);
  if (!data) return;
  amount = data->amount;
  if (amountText != nullptr) amountText->SetText("x " + std::to_string(amount));
}

void RewardAdGrantedPopup::OnHiding(bool cancelled) {
  Popup::OnHiding(cancelled);
  // Plays on a cancelled close too; the flag only goes to the base class.
  if (coinAnimationController != nullptr && coinObject != nullptr) {
    coinAnimationController->Play(*coinObject, amount);
  }
}

}  // namespace quorrel
