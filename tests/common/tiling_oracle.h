#pragma once
// A second, independent judge of whether a level's pieces tile its board, for the tests to hold
// the level check to: it reads the text itself, tests overlap by separating axes over all
// triangles at once (the check clips triangle pairs within and between pieces) and compares
// areas relative to the board. Where the two disagree on a level, one of them is wrong.

#include <string>

#include "platform/json.h"

namespace quorrel {

// Success when every triangle is clockwise with some area, lies on the board, no two overlap and
// together they cover the board; else the first fault found. With requireWholeCells every corner
// must also be a whole grid point: the board snaps pieces to whole cells, so a piece off the grid
// cannot reach its place.
Result<void> LevelTextTilesBoard(const std::string& levelText, bool requireWholeCells);
// The same on the level's text parsed already, so a caller that checks it further parses once.
Result<void> LevelDocumentTilesBoard(const Result<JsonNode>& parsed, bool requireWholeCells);

}  // namespace quorrel
