#pragma once
// A label that shows one currency's amount and follows its changes.

#include <string>

#include "engine/component.h"
#include "framework/currency_manager.h"

namespace quorrel {

class Text;

// A writer that puts texts into `text`; once the label is destroyed it writes nothing.
TextWriter TextWriterFor(Text& text);

class CurrencyText : public Behaviour {
 public:
  CurrencyText() = default;
  explicit CurrencyText(std::string id) : currencyId(std::move(id)) {}

  void Start() override;
  void OnDestroy() override;
  // The text for an amount: its decimal digits, or zeroString for 0 when displayZeroString is on.
  std::string AmountText(std::int32_t amount) const;

  std::string currencyId;
  bool displayZeroString = false;
  std::string zeroString;
  ObjectRef<Text> uiText;

 private:
  void Show();
  Connection subscription_;
};

}  // namespace quorrel
