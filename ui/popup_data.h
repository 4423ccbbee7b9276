#pragma once
// Typed views of popup data. Popups are handed their input as a list of values of mixed types
// (the popup manager's contract); each popup reads its own small struct from it through a
// reader that names the popup, the item and what was wrong when an item is missing or of another
// kind, so no popup indexes the list by hand.

#include <any>
#include <string>
#include <typeinfo>

#include "game/game_manager.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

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

}  // namespace quorrel
