#include "ui/purchase_pack_popup.h"

#include "engine/ui/text.h"
#include "platform/format.h"

namespace quorrel {

void PurchasePackPopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  const PurchasePackData data = PurchasePackData::From(inData, popupId);
  if (data.pack != nullptr) packInfo = data.pack;
  if (!data.complete()) return;
  if (messageText != nullptr) {
    messageText->SetText(
        Format("Unlock pack {0} - {1} for:", data.bundle->bundleName, data.pack->packName));
  }
  if (amountText != nullptr) amountText->SetText("x " + std::to_string(data.pack->unlockAmount));
}

void PurchasePackPopup::Unlock() {
  Hide(false, PurchasePackChoice{packInfo}.ToPopupData());
}

}  // namespace quorrel
