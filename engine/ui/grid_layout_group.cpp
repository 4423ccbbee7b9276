/*
 * Works out a grid's columns and rows, the size it needs and the place of each active child.
 * LayoutNow and PreferredSize share the same counts, and ContentSizeFitter applies the preferred
 * size to the object's own rectangle. With a flexible constraint the column count follows the
 * current width, so a fitted height depends on that width.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"

namespace quorrel {

int GridLayoutGroup::ActiveChildCount() const {
  int n = 0;
  for (const auto& child : gameObject().children()) {
    if (child->activeSelf() && !child->isDestroyed()) ++n;
  }
  return n;
}

int GridLayoutGroup::ColumnCount() const {
  const int n = ActiveChildCount();
  const int count = std::max(1, constraintCount);
  switch (constraint) {
    case Constraint::FixedColumnCount:
      return count;
    case Constraint::FixedRowCount:
      // Rounds up so that every child has a cell: 7 children in 3 rows give (7 + 2) / 3 = 3
      // columns.
      return std::max(1, (n + count - 1) / count);
    case Constraint::Flexible:
      break;
  }
  const float width = rectTransform().rect().width - padding.left - padding.right;
  const float step = cellSize.x + spacing.x;
  // The last column has no spacing after it, so one spacing is added to the width before dividing.
  // Cells of 100 with spacing 10 in a width of 320 give 330 / 110 = 3 columns. The 0.001 keeps
  // float rounding from losing a column that just fits.
  const int fit = step > 0 ? static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)) : 1;
  // The lower bound of 1 also keeps RowCount and LayoutNow from dividing by zero when there are no
  // children.
  return std::clamp(fit, 1, std::max(1, n));
}

int GridLayoutGroup::RowCount() const {
  const int n = ActiveChildCount();
  if (constraint == Constraint::FixedRowCount) return std::max(1, constraintCount);
  const int columns = ColumnCount();
  return std::max(1, (n + columns - 1) / columns);
}

Vector2 GridLayoutGroup::PreferredSize() const {
  const int columns = ColumnCount();
  const int rows = RowCount();
  return {padding.left + padding.right + cellSize.x * static_cast<float>(columns) +
              spacing.x * static_cast<float>(columns - 1),
          padding.top + padding.bottom + cellSize.y * static_cast<float>(rows) +
              spacing.y * static_cast<float>(rows - 1)};
}

void GridLayoutGroup::LayoutNow() {
  const int columns = ColumnCount();
  const int rows = RowCount();
  const Rect r = rectTransform().rect();
  const Vector2 block{
      cellSize.x * static_cast<float>(columns) + spacing.x * static_cast<float>(columns - 1),
      cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1)};
  const float innerWidth = r.width - padding.left - padding.right;
  const float innerHeight = r.height - padding.top - padding.bottom;
  // Relies on the anchors being numbered row by row, three to a row: value 5 means column 2, row
  // 1. Halving the column or row then gives none, half or all of the spare space, so 80 spare
  // units shift the block by 0, 40 or 80.
  const int alignColumn = static_cast<int>(childAlignment) % 3;
  const int alignRow = static_cast<int>(childAlignment) / 3;
  // Offsets of the block from the upper-left inner corner (x right, y down).
  const float offsetX = padding.left + (innerWidth - block.x) * static_cast<float>(alignColumn) / 2;
  const float offsetY = padding.top + (innerHeight - block.y) * static_cast<float>(alignRow) / 2;
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

  int index = 0;
  for (const auto& child : gameObject().children()) {
    // Skipped children use up no index, so they leave no gap, in step with ActiveChildCount.
    if (!child->activeSelf() || child->isDestroyed()) continue;
    int column = 0;
    int row = 0;
    if (startAxis == Axis::Horizontal) {
      column = index % columns;
      row = index / columns;
    } else {
      row = index % rows;
      column = index / rows;
    }
    ++index;
    // Mirrors the cell within the grid: with 3 columns, column 0 becomes 2. A partly filled last
    // row then leaves its gap on the left.
    if (fromRight) column = columns - 1 - column;
    if (fromBottom) row = rows - 1 - row;
    RectTransform& t = child->rectTransform();
    t.anchorMin = {0, 1};
    t.anchorMax = {0, 1};
    t.sizeDelta = cellSize;
    const float left = offsetX + static_cast<float>(column) * (cellSize.x + spacing.x);
    const float top = offsetY + static_cast<float>(row) * (cellSize.y + spacing.y);
    // The anchor is the upper-left corner; place the child's pivot inside its cell.
    t.anchoredPosition = {left + t.pivot.x * cellSize.x, -(top + (1 - t.pivot.y) * cellSize.y)};
  }
}

void ContentSizeFitter::Fit() {
  const GridLayoutGroup* grid = gameObject().GetComponent<GridLayoutGroup>();
  if (grid == nullptr) return;
  // Taken once before either axis changes, so width and height come from the same column count.
  const Vector2 size = grid->PreferredSize();
  RectTransform& t = rectTransform();
  if (fitWidth) t.SetSizeWithCurrentAnchors(0, size.x);
  if (fitHeight) t.SetSizeWithCurrentAnchors(1, size.y);
}

}  // namespace quorrel
