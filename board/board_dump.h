#pragma once
// What the board shows, for scripts and tests to find pieces by instead of guessing coordinates:
// {"level", "grid_size", "rect": [x, y, w, h], "cell", "pieces": [{"index", "on_board", "grid",
// "solution", "size_cells", "center", "slot_center"}...]}, every rectangle and point in
// reference-screen units (origin lower-left, y up).

#include "platform/json_value.h"

namespace quorrel {

class GameArea;
class RectTransform;

// The axis-aligned bounds of the rectangle on screen, as [x, y, w, h].
JsonList ScreenRectJson(const RectTransform& rect);

// An empty map when the board shows no level.
JsonMap DescribeBoard(const GameArea& gameArea);

}  // namespace quorrel
