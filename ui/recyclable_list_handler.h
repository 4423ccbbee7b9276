#pragma once
// A scrolling list over many data objects that makes rows only for the slots in view: it lays
// out one slot per data object in a grid inside the scroll view's content and binds pooled row
// objects to the slots that are (nearly) visible, unbinding the rest as the list scrolls. Rows
// are told Initialize(data) when made, Setup(data) whenever bound, Removed() when unbound. Once
// the pool holds enough rows, scrolling makes and allocates nothing.
//
// Objects under the container with a ListInsert (ui/list_insert.h) take cells of their own among
// the rows, and the container carries a ListCells with the number of rows.
//
// TItem is a ClickableListItem with Initialize(TData&), Setup(TData&) and Removed().

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "framework/object_pool.h"
#include "ui/list_insert.h"

namespace quorrel {

struct RecyclableListLayout {
  int columns = 1;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  RectOffset padding;
};

template <typename TData, typename TItem>
class RecyclableListHandler {
 public:
  RecyclableListHandler(std::vector<TData*> dataObjects, ObjectTemplate itemTemplate,
                        RectTransform& container, ScrollRect& scrollRect,
                        RecyclableListLayout layout)
      : data_(std::move(dataObjects)),
        container_(&container),
        scrollRect_(&scrollRect),
        layout_(layout) {
    GameObject& poolContainer =
        ObjectPool::CreatePoolContainer(&container.gameObject(), "pool_container");
    pool_ = std::make_unique<ObjectPool>(std::move(itemTemplate), 0, &poolContainer,
                                         PoolBehaviour::Deactivate);
    cells_ = container.gameObject().GetComponent<ListCells>();
    if (cells_ == nullptr) cells_ = &container.gameObject().AddComponent<ListCells>();
    cells_->rows = static_cast<int>(data_.size());
  }

  // Told with the data object of a clicked row.
  std::function<void(TData&)> OnItemClicked;

  // Builds the list the first time.
  void Setup() {
    bound_.reserve(64);
    inserts_.reserve(8);
    scratch_.reserve(8);
    CollectInserts();
    Layout();
    ScrollToTop();
    Update();
  }

  // Replaces the data, scrolls back to the top and binds again.
  void UpdateDataObjects(std::vector<TData*> dataObjects) {
    UnbindAll();
    data_ = std::move(dataObjects);
    cells_->rows = static_cast<int>(data_.size());
    Layout();
    ScrollToTop();
    Update();
  }

  // Setup again on every bound row (marks that changed).
  void Refresh() {
    for (Bound& b : bound_) b.item->Setup(*data_[static_cast<std::size_t>(b.slot)]);
  }

  // Binds rows to the slots in view and unbinds the rest; call once a frame.
  void Update() {
    if (CollectInserts()) {
      // The rows after a new or moved insert change cells: lay everything out again.
      UnbindAll();
      Layout();
    }
    const auto [first, last] = VisibleSlots();
    for (std::size_t i = 0; i < bound_.size();) {
      if (bound_[i].slot < first || bound_[i].slot > last) {
        Unbind(bound_[i]);
        bound_[i] = bound_.back();
        bound_.pop_back();
      } else {
        ++i;
      }
    }
    for (int slot = first; slot <= last; ++slot) {
      if (!IsBound(slot)) Bind(slot);
    }
  }

  // Lays the cells out in `columns` columns from now on (the screen changed shape): the rows and
  // the inserts take their new places at once, keeping their order.
  void SetColumns(int columns) {
    if (columns < 1 || columns == layout_.columns) return;
    layout_.columns = columns;
    UnbindAll();
    for (const Insert& insert : inserts_) PlaceCell(insert.object->rectTransform(), insert.cell);
    Layout();
    Update();
  }
  int columns() const { return layout_.columns; }

  const std::vector<TData*>& dataObjects() const { return data_; }
  std::size_t BoundCount() const { return bound_.size(); }
  std::size_t RowsMade() const { return pool_->poolObjects().size(); }
  // The row bound to a slot, or null.
  TItem* ItemAt(int slot) const {
    for (const Bound& b : bound_) {
      if (b.slot == slot) return b.item;
    }
    return nullptr;
  }

 private:
  struct Bound {
    int slot;
    TItem* item;
  };
  struct Insert {
    GameObject* object;
    int cell;
    bool operator==(const Insert&) const = default;
  };

  int CellCount() const { return static_cast<int>(data_.size() + inserts_.size()); }
  int RowCount() const { return (CellCount() + layout_.columns - 1) / layout_.columns; }

  // Gathers the inserts under the container, each on a cell of its own in the order of their
  // positions, and places them; true when they changed since the last call.
  bool CollectInserts() {
    scratch_.clear();
    for (const auto& child : container_->gameObject().children()) {
      if (child->isDestroyed() || !child->activeSelf()) continue;
      if (const ListInsert* insert = child->GetComponent<ListInsert>())
        scratch_.push_back({child.get(), insert->position});
    }
    std::stable_sort(scratch_.begin(), scratch_.end(),
                     [](const Insert& a, const Insert& b) { return a.cell < b.cell; });
    const int count = static_cast<int>(scratch_.size());
    const int total = static_cast<int>(data_.size()) + count;
    int previous = -1;
    for (int i = 0; i < count; ++i) {
      Insert& insert = scratch_[static_cast<std::size_t>(i)];
      insert.cell = std::min(std::max(insert.cell, previous + 1), total - (count - i));
      previous = insert.cell;
    }
    if (scratch_ == inserts_) return false;
    inserts_.swap(scratch_);
    for (const Insert& insert : inserts_) PlaceCell(insert.object->rectTransform(), insert.cell);
    return true;
  }

  // The cell of a data slot: the slot-th cell that no insert takes.
  int CellOfSlot(int slot) const {
    int cell = slot;
    for (const Insert& insert : inserts_) {
      if (insert.cell > cell) break;
      ++cell;
    }
    return cell;
  }
  // The number of inserts on cells below `cell` (or up to it, with `including`).
  int InsertsBefore(int cell, bool including) const {
    int n = 0;
    for (const Insert& insert : inserts_)
      n += (insert.cell < cell || (including && insert.cell == cell)) ? 1 : 0;
    return n;
  }
  float Stride() const { return layout_.cellSize.y + layout_.spacing.y; }

  void Layout() {
    const int rows = RowCount();
    const float height = layout_.padding.top + layout_.padding.bottom +
                         (rows > 0 ? static_cast<float>(rows) * Stride() - layout_.spacing.y : 0);
    container_->SetSizeWithCurrentAnchors(1, height);
  }

  void ScrollToTop() {
    scrollRect_->StopMovement();
    container_->anchoredPosition.y = 0;
  }

  // The slots of the rows that overlap the viewport, with a row to spare on either side.
  std::pair<int, int> VisibleSlots() const {
    const int count = static_cast<int>(data_.size());
    if (count == 0) return {0, -1};
    const int cells = CellCount();
    const RectTransform& view =
        scrollRect_->viewport != nullptr ? *scrollRect_->viewport : scrollRect_->rectTransform();
    const float offset = std::max(0.0f, container_->anchoredPosition.y);
    const float height = view.rect().height;
    const int firstRow =
        std::max(0, static_cast<int>(std::floor((offset - layout_.padding.top) / Stride())) - 1);
    const int lastRow = std::min(
        RowCount() - 1,
        static_cast<int>(std::floor((offset + height - layout_.padding.top) / Stride())) + 1);
    const int firstCell = firstRow * layout_.columns;
    const int lastCell = std::min(cells - 1, (lastRow + 1) * layout_.columns - 1);
    return {std::max(0, firstCell - InsertsBefore(firstCell, false)),
            std::min(count - 1, lastCell - InsertsBefore(lastCell, true))};
  }

  bool IsBound(int slot) const { return ItemAt(slot) != nullptr; }

  void Bind(int slot) {
    bool made = false;
    GameObject& row = pool_->GetObject(&container_->gameObject(), made);
    TItem* item = row.GetComponent<TItem>();
    if (item == nullptr) return;
    TData& data = *data_[static_cast<std::size_t>(slot)];
    if (made) {
      item->OnListItemClicked = [this](int index, const std::any&) {
        if (OnItemClicked && index >= 0 && static_cast<std::size_t>(index) < data_.size())
          OnItemClicked(*data_[static_cast<std::size_t>(index)]);
      };
      item->Initialize(data);
    }
    Place(row.rectTransform(), slot);
    item->Index = slot;
    item->Data = &data;
    item->Setup(data);
    bound_.push_back({slot, item});
  }

  void Place(RectTransform& t, int slot) const { PlaceCell(t, CellOfSlot(slot)); }

  void PlaceCell(RectTransform& t, int cell) const {
    const int column = cell % layout_.columns;
    const int row = cell / layout_.columns;
    const float gridWidth =
        static_cast<float>(layout_.columns) * (layout_.cellSize.x + layout_.spacing.x) -
        layout_.spacing.x;
    const float left =
        layout_.padding.left +
        (container_->rect().width - layout_.padding.left - layout_.padding.right - gridWidth) / 2;
    t.anchorMin = {0, 1};
    t.anchorMax = {0, 1};
    t.pivot = {0, 1};
    t.sizeDelta = layout_.cellSize;
    t.anchoredPosition = {
        left + static_cast<float>(column) * (layout_.cellSize.x + layout_.spacing.x),
        -(layout_.padding.top + static_cast<float>(row) * Stride())};
  }

  void Unbind(Bound& b) {
    b.item->Removed();
    ObjectPool::ReturnObjectToPool(b.item->gameObject());
  }

  void UnbindAll() {
    for (Bound& b : bound_) Unbind(b);
    bound_.clear();
  }

  std::vector<TData*> data_;
  RectTransform* container_;
  ScrollRect* scrollRect_;
  RecyclableListLayout layout_;
  std::unique_ptr<ObjectPool> pool_;
  std::vector<Bound> bound_;
  ListCells* cells_ = nullptr;
  std::vector<Insert> inserts_;
  std::vector<Insert> scratch_;  // reused, so that a frame without changes allocates nothing
};

}  // namespace quorrel
