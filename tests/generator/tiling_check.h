#pragma once
// An independent judge of a level text for the generator's tests: the pieces at their solution
// positions must cover the board exactly (inside it, no overlap, areas adding up to the board).

#include <string>

namespace quorrel::testing {

bool LevelTilesBoard(const std::string& levelText, std::string* why);

}  // namespace quorrel::testing
