#pragma once
// The last word on a level before it is written: read back from its own text, its pieces at
// their solution positions must cover the board exactly. The snapping judges corner angles only,
// so a corner may be pulled across a neighbour's edge, and the text keeps fractional corners to
// 7 significant digits; either can leave pieces that overlap or a hole, and such a level is
// refused here.

#include <string>

#include "platform/json.h"

namespace quorrel {

// True when every triangle is clockwise with some area, lies on the board, no two overlap and
// together they cover the board. With requireWholeCells every corner must also be a whole grid
// point: the board snaps pieces to whole cells, so a piece off the grid cannot reach its place.
bool LevelTextTilesBoard(const std::string& levelText, bool requireWholeCells, std::string* error);
// The same on the level's text parsed already, so a caller that checks it further parses once.
bool LevelDocumentTilesBoard(const JsonParseResult& parsed, bool requireWholeCells,
                             std::string* error);

}  // namespace quorrel
