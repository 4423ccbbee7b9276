/*
 * Fills the unlock offer from a bundle and a pack, and closes with the pack as output once the
 * player accepts.
 */
#include "ui/purchase_pack_popup.h"

#include "engine/ui/text.h"
#include "platform/format.h"
#include "ui/popup_data.h"

namespace quorrel {

PurchasePackData PurchasePackData::From(const PopupData& data, const std::string& popupId) {
  PopupDataReader reader(popupId, data);
  PurchasePackData read;
  reader.Read(0, "bundle", &read.bundle);
  reader.Read(1, "pack", &read.pack);
  return read;
}

void PurchasePackPopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  const PurchasePackData data = PurchasePackData::From(inData, popupId);
  // Stored before the completeness check, so Unlock can still return the pack when only the bundle
  // is missing.
  if (data.pack != nullptr) packInfo = data.pack;
  if (!data.complete()) return;
  if (messageText != nullptr) {
    messageText->SetText(
        Format("Unlock pack {0} - {1} for:", data.bundle->bundleName, data.pack->packName));
  }
  if (amountText != nullptr) amountText->SetText("x " + std::to_string(data.pack->unlockAmount));
}

void PurchasePackPopup::Unlock() {
  // The item travels as a PackInfo*, the exact type a reader has to ask for.
  Hide(false, PopupData{packInfo});
}

}  // namespace quorrel
