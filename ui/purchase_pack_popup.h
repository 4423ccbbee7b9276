#pragma once
// The offer to open a coin-locked pack ("purchase_pack"): it names the bundle, the pack and the
// price; its unlock button closes it with the pack as output, its other button cancels.

#include "ui/popup.h"

namespace quorrel {

struct BundleInfo;
class PackInfo;
class Text;

// What the popup is handed: [bundle, pack]. An item that is missing or of another kind stays
// null, with an error line naming it.
struct PurchasePackData {
  BundleInfo* bundle = nullptr;
  PackInfo* pack = nullptr;
  bool complete() const { return bundle != nullptr && pack != nullptr; }
  static PurchasePackData From(const PopupData& data, const std::string& popupId);
};

class PurchasePackPopup : public Popup {
 public:
  Text* messageText = nullptr;
  Text* amountText = nullptr;
  PackInfo* packInfo = nullptr;

  void OnShowing(const PopupData& inData) override;
  void Unlock();
};

}  // namespace quorrel
