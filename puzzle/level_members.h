#pragma once
// Members a level file does not have, with the one meant where that is plain: a misspelt
// "polygon" reads as no pieces at all, and the level's problems alone would not say why.

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/level_data.h"

namespace quorrel {

struct LevelMemberNote {
  std::int32_t piece = -1;  // the piece index, or -1 for the level itself
  std::string text;         // "\"polygon\" is not a member of a level (did you mean \"polygons\"?)"

  // "piece 3: ..." as a level's problems are printed, or the text alone for the level.
  std::string ToString() const;
};

std::vector<LevelMemberNote> UnknownLevelMembers(LevelData& level);

}  // namespace quorrel
