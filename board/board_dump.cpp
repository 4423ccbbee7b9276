/*
 * Turns the board's present state into JSON, reading positions from the world bounds of the live
 * rectangles. The level comes from shownLevelData, so a solved board is still described while its
 * pieces are shown. Each piece's live record is joined with the level's data at the same index.
 */
#include "board/board_dump.h"

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"

namespace quorrel {

namespace {

JsonList Pair(Vector2 v) {
  return JsonList{v.x, v.y};
}

}  // namespace

JsonList ScreenRectJson(const RectTransform& rect) {
  const Rect r = rect.WorldBounds();
  return JsonList{r.x, r.y, r.width, r.height};
}

JsonMap DescribeBoard(const GameArea& gameArea) {
  LevelData* level = gameArea.shownLevelData();
  if (level == nullptr || gameArea.boardContainer() == nullptr || !level->IsPlayable()) return {};
  const Rect board = gameArea.boardContainer()->WorldBounds();
  // Board width over cells per side: 600 units across a grid of 6 gives 100.
  const float cell = board.width / static_cast<float>(level->GridSize());
  JsonList pieces;
  for (const PolygonObject& piece : gameArea.pieces()) {
    const PolygonData& data = level->PolygonDatas()[static_cast<std::size_t>(piece.index)];
    JsonMap entry{{"index", piece.index},
                  {"on_board", piece.isOnBoard},
                  {"grid", Pair(piece.gridPosition)},
                  {"solution", Pair(data.gridBounds.position())},
                  {"size_cells", Pair(data.gridBounds.size())}};
    // Either point's key is left out when the piece has no image or marker, so readers must test
    // for it.
    if (piece.polygonImage != nullptr) {
      entry.Add("center", Pair(piece.polygonImage->rectTransform().WorldBounds().center()));
    }
    if (piece.polygonContainerMarker != nullptr) {
      entry.Add("slot_center", Pair(piece.polygonContainerMarker->position()));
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
