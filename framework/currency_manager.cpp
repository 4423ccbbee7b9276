/*
 * Holds the amount of each currency in currencyAmounts_, keyed by id, while currencyInfos defines
 * which currencies exist and how they are shown. Awake fills the map from the save section or,
 * without one, from the starting amounts; until the map is filled, lookups fail. Give and TrySpend
 * both end in ChangeCurrency, which stores the clamped amount, writes the label, notifies
 * subscribers and then saves.
 */
#include "framework/currency_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

#include "framework/save_manager.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {
namespace {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// A whole 32-bit number with optional sign, surrounding white space allowed.
bool ParseInt(std::string_view text, std::int32_t& value) {
  text = Trim(text);
  // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Refuses trailing text, as in "12x", and numbers that do not fit 32 bits.
  return ec == std::errc() && ptr == end;
}

}  // namespace

void CurrencyManager::Awake() {
  SingletonComponent<CurrencyManager>::Awake();
  // LoadSave keeps entries already in the map when it fills the gaps, so old amounts have to go
  // first.
  currencyAmounts_.clear();
  if (SaveManager* saves = SaveManager::Instance()) saves->Register(*this);
  if (!LoadSave()) SetStartingValues();
  for (const CurrencyInfo& info : currencyInfos)
    UpdateCurrencyText(info.id, currencyAmounts_[info.id]);
}

bool CurrencyManager::LoadSave() {
  SaveManager* saves = SaveManager::Exists() ? SaveManager::Instance() : nullptr;
  const JsonNode* section = saves != nullptr ? saves->LoadSave(*this) : nullptr;
  if (section == nullptr) return false;
  for (const auto& [id, amount] : (*section)["amounts"].Members()) {
    // Saved ids that are no longer defined are dropped. Amounts are clamped: -5 becomes 0 and
    // 2,000,000,000 becomes 1,000,000,000.
    if (GetCurrencyInfo(id) != nullptr)
      currencyAmounts_[id] = std::clamp(amount.AsInt(), 0, kMaxAmount);
  }
  // A currency added to the game after the section was written would otherwise have no amount
  // and count as missing for good; it starts from its starting amount instead.
  for (const CurrencyInfo& info : currencyInfos)
    currencyAmounts_.try_emplace(info.id, info.startingAmount);
  return true;
}

void CurrencyManager::SetStartingValues() {
  for (const CurrencyInfo& info : currencyInfos) currencyAmounts_[info.id] = info.startingAmount;
}

JsonMap CurrencyManager::Save() {
  JsonMap amounts;
  for (const auto& [id, amount] : currencyAmounts_) amounts.Add(id, amount);
  return JsonMap{{"amounts", std::move(amounts)}};
}

// The pointer leads into currencyInfos and dangles once that vector reallocates; null means the id
// is not defined.
CurrencyInfo* CurrencyManager::GetCurrencyInfo(const std::string& currencyId) {
  for (CurrencyInfo& info : currencyInfos) {
    if (info.id == currencyId) return &info;
  }
  return nullptr;
}

bool CurrencyManager::CheckCurrencyExists(const std::string& currencyId) {
  // Both parts are needed: callers go on to index currencyAmounts_ with [], which would insert a
  // zero entry for an id that has none.
  if (GetCurrencyInfo(currencyId) != nullptr && currencyAmounts_.contains(currencyId)) return true;
  log::Error(
      Format("[CurrencyManager] CheckCurrencyExists : The given currencyId \"{0}\" does not exist",
             currencyId));
  return false;
}

std::int32_t CurrencyManager::GetAmount(const std::string& currencyId) {
  return CheckCurrencyExists(currencyId) ? currencyAmounts_[currencyId] : 0;
}

bool CurrencyManager::TrySpend(const std::string& currencyId, std::int32_t amount) {
  // The sign check keeps a negative price from adding to the amount, and -amount below from
  // overflowing at the smallest 32-bit value. With 30 held, 30 can be spent and 40 is refused.
  if (!CheckCurrencyExists(currencyId) || amount < 0 || currencyAmounts_[currencyId] < amount)
    return false;
  ChangeCurrency(currencyId, -amount, true);
  return true;
}

void CurrencyManager::Give(const std::string& currencyId, std::int32_t amount) {
  // Without the force flag the label follows only when autoUpdateCurrencyText is set; otherwise it
  // keeps its old text until UpdateCurrencyText is called.
  if (CheckCurrencyExists(currencyId)) ChangeCurrency(currencyId, amount, false);
}

void CurrencyManager::Give(const std::string& data) {
  const std::string_view trimmed = Trim(data);
  // "coins;50" gives the id "coins" and the amount 50. Data with no semicolon, or with a second
  // one, is logged and changes nothing.
  const auto separator = trimmed.find(';');
  if (separator == std::string_view::npos ||
      trimmed.find(';', separator + 1) != std::string_view::npos) {
    log::Error(
        Format("[CurrencyManager] Give(string data) : Data format incorrect: \"{0}\", should be "
               "\"id;amount\"",
               data));
    return;
  }
  std::int32_t amount = 0;
  if (!ParseInt(trimmed.substr(separator + 1), amount)) {
    log::Error(Format(
        "[CurrencyManager] Give(string data) : Amount must be an integer, given data: \"{0}\"",
        data));
    return;
  }
  const std::string id(trimmed.substr(0, separator));
  if (CheckCurrencyExists(id)) ChangeCurrency(id, amount, true);
}

void CurrencyManager::ChangeCurrency(const std::string& currencyId, std::int32_t amount,
                                     bool forceUpdateCurrencyText) {
  if (!CheckCurrencyExists(currencyId)) return;
  std::int32_t& held = currencyAmounts_[currencyId];
  // Summed in 64 bits: 900,000,000 + 2,000,000,000 would overflow 32 bits, and here it saturates
  // at 1,000,000,000.
  held = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{held} + amount, -kMaxAmount, kMaxAmount));
  const CurrencyInfo* info = GetCurrencyInfo(currencyId);
  if ((info->settings.autoUpdateCurrencyText || forceUpdateCurrencyText) &&
      info->settings.currencyText) {
    info->settings.currencyText(std::to_string(held));
  }
  // Subscribers may read the amount back, as CurrencyText does through GetAmount, so it has to be
  // stored before this call.
  OnCurrencyChanged.Invoke(currencyId);
  // Coins and stars gained or spent survive a crash.
  SaveManager::SaveProgress();
}

void CurrencyManager::UpdateCurrencyText(const std::string& currencyId,
                                         std::int32_t specificAmount) {
  const CurrencyInfo* info = GetCurrencyInfo(currencyId);
  if (info == nullptr || !info->settings.currencyText) return;
  std::int32_t shown = specificAmount;
  if (shown < 0) {
    // Unlike [], find adds no entry for a currency without an amount; such an entry would be
    // written by Save and satisfy CheckCurrencyExists.
    auto it = currencyAmounts_.find(currencyId);
    shown = it != currencyAmounts_.end() ? it->second : 0;
  }
  info->settings.currencyText(std::to_string(shown));
}

}  // namespace quorrel
