#pragma once
// Packs of small levels for the model's tests: every level three columns of a 3 × 3 board, piece
// i's solution at (i, 0).

#include <string>

#include "platform/resources.h"
#include "puzzle/pack_info.h"

namespace quorrel::testing {

inline constexpr const char* kColumns =
    R"({"timestamp":"t","grid_size":3,"polygons":[)"
    R"({"bounds":[0,0,1,3],"triangle_points":[0,0,0,3,1,0,0,3,1,3,1,0]},)"
    R"({"bounds":[1,0,1,3],"triangle_points":[0,0,0,3,1,0,0,3,1,3,1,0]},)"
    R"({"bounds":[2,0,1,3],"triangle_points":[0,0,0,3,1,0,0,3,1,3,1,0]}]})";

// A pack `id` of `levels` such levels.
inline PackInfo MakeColumnsPack(const std::string& id, int levels) {
  PackInfo pack;
  pack.packId = id;
  for (int i = 0; i < levels; ++i) {
    pack.levelFiles.push_back(MakeTextResource(id + "/" + std::to_string(i), kColumns));
  }
  return pack;
}

}  // namespace quorrel::testing
