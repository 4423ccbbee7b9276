#include "board/board_dump.h"

#include <algorithm>

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"

namespace quorrel {

namespace {

JsonList Pair(Vector2 v) {
  return JsonList{v.x, v.y};
}

Rect ScreenBounds(const RectTransform& t) {
  Vector2 corners[4];
  t.GetWorldCorners(corners);
  Vector2 lo = corners[0];
  Vector2 hi = corners[0];
  for (const Vector2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace

JsonList ScreenRectJson(const RectTransform& rect) {
  const Rect r = ScreenBounds(rect);
  return JsonList{r.x, r.y, r.width, r.height};
}

JsonMap DescribeBoard(const GameArea& gameArea) {
  LevelData* level = gameArea.shownLevelData;
  if (level == nullptr || gameArea.boardContainer == nullptr || !level->IsPlayable()) return {};
  const Rect board = ScreenBounds(*gameArea.boardContainer);
  const float cell = board.width / static_cast<float>(level->GridSize());
  JsonList pieces;
  for (const auto& piece : gameArea.polygonObjects) {
    const PolygonData& data = level->PolygonDatas()[static_cast<std::size_t>(piece->index)];
    JsonMap entry{{"index", piece->index},
                  {"on_board", piece->isOnBoard},
                  {"grid", Pair(piece->gridPosition)},
                  {"solution", Pair(data.gridBounds.position())},
                  {"size_cells", Pair(data.gridBounds.size())}};
    if (piece->polygonImage != nullptr) {
      entry.Add("center", Pair(ScreenBounds(piece->polygonImage->rectTransform()).center()));
    }
    if (piece->polygonContainerMarker != nullptr) {
      entry.Add("slot_center", Pair(piece->polygonContainerMarker->position()));
    }
    pieces.emplace_back(std::move(entry));
  }
  return JsonMap{{"level", level->Id()},
                 {"grid_size", level->GridSize()},
                 {"rect", JsonList{board.x, board.y, board.width, board.height}},
                 {"cell", cell},
                 {"pieces", std::move(pieces)}};
}

}  // namespace quorrel
