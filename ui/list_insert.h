#pragma once
// Objects shown among a recycling list's rows in cells of their own (the cross-promotion buttons
// among the level buttons). An object under the list's container with a ListInsert takes the
// cell at `position`; the rows from that cell on move one cell on. ListCells, which the list puts
// on its container, counts the items the list shows (its rows and its inserts), for code that
// would count the container's children: a recycling container holds only the rows in view.

#include <climits>

#include "engine/component.h"
#include "engine/game_object.h"

namespace quorrel {

class ListInsert : public Component {
 public:
  int position = INT_MAX;  // past the last row until placed
};

class ListCells : public Component {
 public:
  int rows = 0;  // data rows of the list
  // Rows plus the live inserts under the container.
  int Count() const {
    int inserts = 0;
    for (const auto& child : gameObject().children()) {
      if (!child->isDestroyed() && child->activeSelf() && child->GetComponent<ListInsert>())
        ++inserts;
    }
    return rows + inserts;
  }
};

// The items a container shows: its ListCells' count, or else its children.
inline int ListItemCount(const GameObject& container) {
  if (const ListCells* cells = container.GetComponent<ListCells>()) return cells->Count();
  int count = 0;
  for (const auto& child : container.children()) count += child->isDestroyed() ? 0 : 1;
  return count;
}

}  // namespace quorrel
