#pragma once
// The last word on a level before it is written: read back from its own text, its pieces at
// their solution positions must cover the board exactly. The snapping judges corner angles only,
// so a corner may be pulled across a neighbour's edge, and the text keeps fractional corners to
// 7 significant digits; either can leave pieces that overlap or a hole, and such a level is
// refused here.

#include <string>

#include "puzzle/level_data.h"

namespace quorrel {

// True when every triangle is clockwise with some area, lies on the board, no two overlap and
// together they cover the board. With requireWholeCells every corner must also be a whole grid
// point: the board snaps pieces to whole cells, so a piece off the grid cannot reach its place.
bool LevelTextTilesBoard(const std::string& levelText, bool requireWholeCells, std::string* error);
// The same on a level already read, so a caller that checks it further parses its text once.
bool LevelTilesBoard(LevelData& level, bool requireWholeCells, std::string* error);

}  // namespace quorrel
