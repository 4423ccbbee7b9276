#pragma once
// The player's currencies ("coins", "stars"): named whole amounts with starting values, kept in
// the save section "currency_manager", written into their text controls and announced to
// subscribers after every change.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/saveable.h"
#include "framework/singleton_component.h"
#include "platform/signal.h"

namespace quorrel {

// Writes a text into a label. Kept as a plain callable so the service does not depend on the
// UI toolkit; the scene binds it to a text control.
using TextWriter = std::function<void(const std::string&)>;

struct CurrencyInfo {
  struct Settings {
    bool autoUpdateCurrencyText = false;
    TextWriter currencyText;
  };
  std::string id;
  std::int32_t startingAmount = 0;
  Settings settings;
};

class CurrencyManager : public SingletonComponent<CurrencyManager>, public ISaveable {
 public:
  // No amount goes past this, in either direction: changes saturate here, and a saved amount is
  // read into 0..kMaxAmount, so nothing a save holds can overflow the arithmetic.
  static constexpr std::int32_t kMaxAmount = 1'000'000'000;

  CurrencyManager() = default;
  explicit CurrencyManager(std::vector<CurrencyInfo> infos) : currencyInfos(std::move(infos)) {}

  void Awake() override;

  std::int32_t GetAmount(const std::string& currencyId);
  bool TrySpend(const std::string& currencyId, std::int32_t amount);
  void Give(const std::string& currencyId, std::int32_t amount);
  // "id;amount", for bindings that can pass only one string.
  void Give(const std::string& data);
  // Writes specificAmount into the currency's text, or the real amount when it is negative.
  void UpdateCurrencyText(const std::string& currencyId, std::int32_t specificAmount);
  void ChangeCurrency(const std::string& currencyId, std::int32_t amount,
                      bool forceUpdateCurrencyText);
  bool CheckCurrencyExists(const std::string& currencyId);
  CurrencyInfo* GetCurrencyInfo(const std::string& currencyId);
  void SetStartingValues();

  std::string SaveId() const override { return "currency_manager"; }
  JsonMap Save() override;
  bool LoadSave();

  std::vector<CurrencyInfo> currencyInfos;
  // The amounts held, by currency id; changed only through Give, TrySpend and the save.
  const std::map<std::string, std::int32_t>& currencyAmounts() const { return currencyAmounts_; }
  Signal<const std::string&> OnCurrencyChanged;  // the id of the currency that changed

 private:
  std::map<std::string, std::int32_t> currencyAmounts_;
};

}  // namespace quorrel
