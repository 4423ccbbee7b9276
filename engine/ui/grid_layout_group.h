#pragma once
// Lays the children of its object out in a grid of equal cells: each active child is anchored
// to the upper-left corner, sized to `cellSize` and placed cell by cell from the start corner,
// row by row (or column by column), with `spacing` between cells and `padding` inside the edge.
// The UI system lays out every frame; LayoutNow() does it at once.

#include "engine/component.h"
#include "engine/ui/text.h"
#include "platform/math.h"

namespace quorrel {

struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

class GridLayoutGroup : public Behaviour {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  RectOffset padding;
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  // Where the block of cells sits when it is smaller than the rectangle.
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void LayoutNow();
  // Columns and rows for the current children.
  int ColumnCount() const;
  int RowCount() const;
  // The size the cells need, padding included.
  Vector2 PreferredSize() const;

 private:
  int ActiveChildCount() const;
};

// Sets its object's height (and/or width) to what its grid layout needs, every layout pass.
class ContentSizeFitter : public Behaviour {
 public:
  bool fitWidth = false;
  bool fitHeight = true;
  void Fit();
};

}  // namespace quorrel
