#include "framework/currency_text.h"

#include "engine/game_object.h"
#include "engine/ui/text.h"

namespace quorrel {

TextWriter TextWriterFor(Text& text) {
  return [label = ObjectRef<Text>(text)](const std::string& value) {
    if (Text* live = label.Get()) live->SetText(value);
  };
}

std::string CurrencyText::AmountText(std::int32_t amount) const {
  if (amount == 0 && displayZeroString) return zeroString;
  return std::to_string(amount);
}

void CurrencyText::Start() {
  uiText = gameObject().GetComponent<Text>();
  Show();
  if (CurrencyManager* currencies = CurrencyManager::Instance()) {
    subscription_ = currencies->OnCurrencyChanged.Connect([this](const std::string& id) {
      if (id == currencyId) Show();
    });
  }
}

void CurrencyText::OnDestroy() {
  // Ends also when the service is gone first, as it may be when the whole scene is torn down.
  subscription_.Disconnect();
}

void CurrencyText::Show() {
  Text* text = uiText.Get();
  // Exists is asked first because Instance would search the scene and log a warning when there is
  // no service.
  if (text == nullptr || !CurrencyManager::Exists()) return;
  text->SetText(AmountText(CurrencyManager::Instance()->GetAmount(currencyId)));
}

}  // namespace quorrel
