/*
 * Shows the granted amount as the popup opens and gives the same amount to the coin animation as
 * it closes.
 */
#include "ui/reward_ad_granted_popup.h"

#include <string>

#include "engine/ui/text.h"
#include "ui/coin_animation_controller.h"
#include "ui/popup_data.h"

namespace quorrel {

void RewardAdGrantedPopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  PopupDataReader reader(popupId, inData);
  std::int32_t read = 0;
  if (!reader.Read(0, "amount", &read)) return;
  amount = read;
  if (amountText != nullptr) amountText->SetText("x " + std::to_string(amount));
}

void RewardAdGrantedPopup::OnHiding(bool cancelled) {
  Popup::OnHiding(cancelled);
  // The cancelled flag is not consulted, so the coins play whichever way the popup closes.
  if (coinAnimationController != nullptr && coinObject != nullptr) {
    coinAnimationController->Play(*coinObject, amount);
  }
}

}  // namespace quorrel
