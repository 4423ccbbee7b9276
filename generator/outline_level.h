#pragma once
// A level file made from pieces given as outlines on the grid (drawn in the editor, imported from
// a drawing): each outline chained clockwise, ear-clipped into triangles and written the way the
// generator writes its levels.

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/result.h"

namespace quorrel {

// Corners in grid units (y up), in order around the piece, either way round.
using PieceOutlinePoints = std::vector<Vector2>;

// The level's text, or what stands in the way, one line per piece ("piece 2: its outline passes
// one grid point twice"). Whether the pieces tile the board is the level check's to say.
Result<std::string> LevelTextFromOutlines(int gridSize,
                                          const std::vector<PieceOutlinePoints>& outlines,
                                          double timestampMilliseconds);

}  // namespace quorrel
