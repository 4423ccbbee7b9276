/*
 * Turns a JSON board dump into script text that plays pieces. ReadBoardDump copies the dump into
 * plain structs, and DragLines then writes one four-line drag per piece, taking its end point from
 * ReleasePoint. The caller's clock runs through successive DragLines calls, so their results can
 * be joined into one script in time order.
 */
#include "tests/app/board_script.h"

#include "platform/format.h"
#include "platform/json.h"

namespace quorrel::testing {

namespace {

Vector2 Pair(const JsonNode& node) {
  return {node[std::size_t{0}].AsFloat(), node[std::size_t{1}].AsFloat()};
}

std::string Line(double time, const char* action, Vector2 at) {
  return Format("at {0} {1} {2} {3}\n", time, action, at.x, at.y);
}

}  // namespace

std::optional<DumpedBoard> ReadBoardDump(const std::string& json) {
  const Result<JsonNode> parsed = ParseJson(json);
  // Only text that fails to parse or lacks a "board" object gives none; the other fields are not
  // checked here.
  if (!parsed.ok() || !parsed.value()["board"].IsObject()) return std::nullopt;
  const JsonNode& board = parsed.value()["board"];
  DumpedBoard result;
  result.screen = parsed.value()["screen"].AsText();
  result.level = board["level"].AsText();
  result.gridSize = board["grid_size"].AsInt();
  const JsonNode& rect = board["rect"];
  result.rect = Rect(rect[std::size_t{0}].AsFloat(), rect[std::size_t{1}].AsFloat(),
                     rect[std::size_t{2}].AsFloat(), rect[std::size_t{3}].AsFloat());
  result.cell = board["cell"].AsFloat();
  for (const JsonNode& p : board["pieces"].Elements()) {
    // Positional initialisers: their order must match the members of DumpedPiece.
    result.pieces.push_back({p["index"].AsInt(), p["on_board"].AsBool(), Pair(p["grid"]),
                             Pair(p["solution"]), Pair(p["size_cells"]), Pair(p["center"]),
                             Pair(p["slot_center"])});
  }
  return result;
}

Vector2 ReleasePoint(const DumpedBoard& board, const DumpedPiece& piece, Vector2 grid) {
  // A script's pointer is a mouse: the point it grabbed, the slot's centre and so the piece's,
  // stays under it.
  return {board.rect.x + (grid.x + piece.sizeCells.x / 2) * board.cell,
          board.rect.y + (grid.y + piece.sizeCells.y / 2) * board.cell};
}

// With time 2.1 and step 0.1 the lines fall at 2.1, 2.2, 2.3 and 2.4.
std::string DragLines(const DumpedBoard& board, const DumpedPiece& piece, Vector2 grid,
                      double& time, double step) {
  const Vector2 release = ReleasePoint(board, piece, grid);
  std::string lines = Line(time, "down", piece.slotCenter);
  time += step;
  // Past the drag threshold first, then to the release point, where the pointer rests a frame.
  lines += Line(time, "move", piece.slotCenter + Vector2(0, 40));
  time += step;
  lines += Line(time, "move", release);
  time += step;
  lines += Line(time, "up", release);
  // Leaves time one step past the release, 2.5 in that example, so the next drag's press comes
  // after it.
  time += step;
  return lines;
}

}  // namespace quorrel::testing
