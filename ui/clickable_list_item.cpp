/*
 * Wires a row's button once to a callback that hands over the row's index and data as they stand
 * at the click.
 */
#include "ui/clickable_list_item.h"

#include "engine/ui/selectable.h"
#include "platform/log.h"

namespace quorrel {

void ClickableListItem::Awake() {
  if (uiButton == nullptr) uiButton = gameObject().GetComponent<Button>();
  if (uiButton == nullptr) {
    log::Error("[ClickableListItem] The row " + gameObject().name() + " has no button to click");
    return;
  }
  // A second listener would make each click report twice.
  if (connected_) return;
  connected_ = true;
  uiButton->onClick.AddListener([this] { OnClicked(); });
}

void ClickableListItem::OnClicked() {
  if (!OnListItemClicked) {
    log::Error("[ClickableListItem] OnListItemClicked has not been set on object " +
               gameObject().name());
    return;
  }
  OnListItemClicked(Index, Data);
}

}  // namespace quorrel
