#pragma once
// The offer to open a coin-locked pack ("purchase_pack"): it names the bundle, the pack and the
// price; its unlock button closes it with the pack as output, its other button cancels.

#include "ui/popup.h"

namespace quorrel {

struct BundleInfo;
class PackInfo;
class Text;

class PurchasePackPopup : public Popup {
 public:
  Text* messageText = nullptr;
  Text* amountText = nullptr;
  PackInfo* packInfo = nullptr;

  void OnShowing(const PopupData& inData) override;
  void Unlock();
};

}  // namespace quorrel
