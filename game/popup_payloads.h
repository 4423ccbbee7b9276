#pragma once
// What each popup is handed and hands back, one struct per popup with its writer (`ToPopupData`)
// and its reader (`From`) side by side, so the code that opens a popup and the popup itself share
// one definition of the items. The popup manager's contract stays a list of values of mixed
// types; a reader names the popup, the item and what was wrong when an item is missing or of
// another kind.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/model/ids.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

struct BundleInfo;
struct LevelOutcome;
class PackInfo;

using PopupData = std::vector<std::any>;
using PopupClosedCallback = std::function<void(bool cancelled, const PopupData& data)>;

class PopupDataReader {
 public:
  PopupDataReader(std::string popupId, const PopupData& data)
      : popupId_(std::move(popupId)), data_(&data) {}

  // Item `index` as a T, into `out`; false (and one error line) when it is missing or of another
  // kind. `what` names the item in the message.
  template <typename T>
  bool Read(std::size_t index, const char* what, T* out) {
    if (index >= data_->size()) {
      Fail(Format("item {0} ({1}) is missing: the data holds {2} items", index, what,
                  data_->size()));
      return false;
    }
    const T* value = std::any_cast<T>(&(*data_)[index]);
    if (value == nullptr) {
      Fail(Format("item {0} ({1}) is of the wrong kind", index, what));
      return false;
    }
    *out = *value;
    return true;
  }

  bool ok() const { return ok_; }

 private:
  void Fail(const std::string& why) {
    ok_ = false;
    log::Error(Format("[PopupController] Popup {0}: {1}", popupId_, why));
  }

  std::string popupId_;
  const PopupData* data_;
  bool ok_ = true;
};

// "level_complete": [first completion, last level of the pack, first-time completions before and
// after this one, completions per coin reward, coins per reward].
struct LevelCompleteData {
  bool firstCompletion = false;
  bool isLastLevel = false;
  std::int32_t completedBefore = 0;
  std::int32_t completedAfter = 0;
  std::int32_t levelsForReward = 0;
  std::int32_t coinsRewarded = 0;
  bool complete = false;  // every item was there and of its kind

  static LevelCompleteData Of(const LevelOutcome& outcome);
  PopupData ToPopupData() const;
  static LevelCompleteData From(const PopupData& data,
                                const std::string& popupId = popup_id::kLevelComplete);
};

// "purchase_pack": [bundle, pack]. An item that is missing or of another kind stays null, with
// an error line naming it.
struct PurchasePackData {
  BundleInfo* bundle = nullptr;
  PackInfo* pack = nullptr;
  bool complete() const { return bundle != nullptr && pack != nullptr; }
  PopupData ToPopupData() const;
  static PurchasePackData From(const PopupData& data,
                               const std::string& popupId = popup_id::kPurchasePack);
};

// What "purchase_pack" closes with when Unlock is pressed: [pack].
struct PurchasePackChoice {
  PackInfo* pack = nullptr;
  PopupData ToPopupData() const { return {pack}; }
  // Null for a close without a pack.
  static PackInfo* From(const PopupData& data);
};

// "not_enough_stars" for a pack: [pack]; shown without it, it says only how stars are earned.
struct NotEnoughStarsData {
  PackInfo* pack = nullptr;
  PopupData ToPopupData() const { return {pack}; }
  // Null when the popup was shown without a pack.
  static PackInfo* From(const PopupData& data);
};

// A reward-granted popup: [amount].
struct RewardGrantedData {
  std::int32_t amount = 0;
  PopupData ToPopupData() const { return {amount}; }
  static std::optional<RewardGrantedData> From(const PopupData& data, const std::string& popupId);
};

// What a popup closes with through HideWithAction: [action] (level_complete_action::...).
struct PopupAction {
  std::string action;
  PopupData ToPopupData() const { return {action}; }
  // None for a cancelled close or data of another kind.
  static std::optional<std::string> From(const PopupData& data);
};

}  // namespace quorrel
