#pragma once
// The base of list rows: a row with a button that reports its index and data object when
// clicked.

#include <any>
#include <functional>

#include "ui/ui_base.h"

namespace quorrel {

class Button;

class ClickableListItem : public UiBase {
 public:
  Button* uiButton = nullptr;  // found on the row when not set
  int Index = 0;
  std::any Data;
  std::function<void(int index, const std::any& data)> OnListItemClicked;

  void Awake() override;
  void OnClicked();

 private:
  bool connected_ = false;
};

}  // namespace quorrel
