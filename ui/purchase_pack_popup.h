#pragma once
// The offer to open a coin-locked pack ("purchase_pack"): it names the bundle, the pack and the
// price, and what the player holds of it; its unlock button (usable only when the price can be
// paid) closes it with the pack as output, its other button cancels.

#include "ui/popup.h"

namespace quorrel {

struct BundleInfo;
class Button;
class PackInfo;
class Text;

class PurchasePackPopup : public Popup {
 public:
  Text* messageText = nullptr;
  Text* amountText = nullptr;
  Text* balanceText = nullptr;  // "You have 50 / 200 coins"
  Button* unlockButton = nullptr;
  PackInfo* packInfo = nullptr;

  void OnShowing(const PopupData& inData) override;
  void Unlock();
};

}  // namespace quorrel
