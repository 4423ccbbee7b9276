/*
 * Fills the popup's message from the pack it was opened for, or with the general text when there
 * is none.
 */
#include "ui/stars_needed_popup.h"

#include "engine/ui/text.h"
#include "framework/currency_manager.h"
#include "platform/format.h"
#include "puzzle/pack_info.h"

namespace quorrel {

void StarsNeededPopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  if (messageText == nullptr) return;
  const PackInfo* pack = NotEnoughStarsData::From(inData);
  if (pack == nullptr) {
    messageText->SetText(kHowStarsAreEarnedText);
    return;
  }
  CurrencyManager* currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
  // With no currency manager the player is shown as having 0 stars.
  const std::int32_t stars = currencies != nullptr ? currencies->GetAmount("stars") : 0;
  messageText->SetText(Format(
      "{0} opens at {1} stars: you have {2}.\nEvery level solved for the first time gives one.",
      pack->packName, pack->unlockAmount, stars));
}

}  // namespace quorrel
