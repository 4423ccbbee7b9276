/*
 * Fills the unlock offer from the popup data and returns the chosen pack. OnShowing keeps the pack
 * in packInfo, which Unlock later passes to the closing callback; no coins are taken here.
 */
#include "ui/purchase_pack_popup.h"

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/currency_manager.h"
#include "platform/format.h"

namespace quorrel {

void PurchasePackPopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  const PurchasePackData data = PurchasePackData::From(inData, popupId);
  if (data.pack != nullptr) packInfo = data.pack;
  // The texts below read both the bundle and the pack, so incomplete data stops here.
  if (!data.complete()) return;
  if (messageText != nullptr) {
    messageText->SetText(
        Format("Unlock pack {0} - {1} for:", data.bundle->bundleName, data.pack->packName));
  }
  if (amountText != nullptr) amountText->SetText("x " + std::to_string(data.pack->unlockAmount));
  CurrencyManager* currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
  const std::int32_t coins = currencies != nullptr ? currencies->GetAmount("coins") : 0;
  // Holding exactly the price is enough: 200 coins for a price of 200 enables the button, 199 does
  // not.
  const bool affordable = coins >= data.pack->unlockAmount;
  if (balanceText != nullptr) {
    balanceText->SetText(affordable
                             ? Format("You have {0} coins", coins)
                             : Format("You have {0} / {1} coins", coins, data.pack->unlockAmount));
  }
  if (unlockButton != nullptr) unlockButton->SetInteractable(affordable);
}

void PurchasePackPopup::Unlock() {
  Hide(false, PurchasePackChoice{packInfo}.ToPopupData());
}

}  // namespace quorrel
