#pragma once
// How the tool words a level's solutions, shared by solve and check --unique.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/format.h"
#include "puzzle/level_data.h"
#include "puzzle/level_solver.h"

namespace quorrel::tools {

// "1 solution", "3 solutions", "at least 1000 solutions".
inline std::string SolutionCount(const SolveResult& result) {
  const std::string count =
      Format("{0} solution{1}", result.solutions, result.solutions == 1 ? "" : "s");
  return result.capped || result.gaveUp ? "at least " + count : count;
}

// The pieces another solution puts elsewhere than their own places: "piece 0 at (0, 1), piece 1
// at (0, 0)".
inline std::string MovedPieces(LevelData& level, const std::vector<Vector2>& positions) {
  std::string text;
  const auto& pieces = level.PolygonDatas();
  for (std::size_t i = 0; i < pieces.size() && i < positions.size(); ++i) {
    if (positions[i] == pieces[i].gridBounds.position()) continue;
    if (!text.empty()) text += ", ";
    text += Format("piece {0} at {1}", i, positions[i]);
  }
  return text;
}

}  // namespace quorrel::tools
