#pragma once
// Scripted play from a dump: reads the "board" of a `dump` file and turns "piece i to grid
// position g" into down/move/up lines. The press is at the piece's slot centre; a script's
// pointer is a mouse, which keeps the point it grabbed under it, so the release is at the
// target's centre.

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace quorrel::testing {

struct DumpedPiece {
  int index = 0;
  bool onBoard = false;
  Vector2 grid, solution, sizeCells, center, slotCenter;
};

struct DumpedBoard {
  std::string screen;
  std::string level;
  int gridSize = 0;
  Rect rect;
  float cell = 0;
  std::vector<DumpedPiece> pieces;
};

// None when the text is not a dump with a board.
std::optional<DumpedBoard> ReadBoardDump(const std::string& json);

// The pointer position that drops `piece` at grid position `grid`.
Vector2 ReleasePoint(const DumpedBoard& board, const DumpedPiece& piece, Vector2 grid);

// Lines that drag `piece` from its slot to `grid`, from `time` on in steps of `step` seconds;
// `time` is left after the last line.
std::string DragLines(const DumpedBoard& board, const DumpedPiece& piece, Vector2 grid,
                      double& time, double step = 0.1);

}  // namespace quorrel::testing
