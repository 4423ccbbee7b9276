#pragma once
// Counts the ways a level's pieces fill its board: every piece at a whole-cell position inside
// the board (pieces keep their orientation), no two overlapping by the game's own rule, together
// covering the board. Solutions that differ only by pieces of the same shape changing places
// count once: the player cannot tell them apart, and the level completes either way.
//
// The search covers a fine raster of sample points, the first empty one first; a piece can only
// take it with the first sample point of its own raster, so each step tries at most one position
// per shape. On levels of small pieces a state met before that led to no fill is not searched
// again, and a search that takes long starts again trying the larger shapes first. The raster
// only narrows the search: every solution it reports is confirmed with the exact placement rules
// and the exact area of every overlap, and a raster point too near any edge to be judged safely
// is left out, so that no true solution is ever lost. A level the search takes long on also goes,
// as exact cover of the same samples (puzzle/exact_cover.h), to dancing links and to a SAT
// solver in turns with the search; their fills are confirmed the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/result.h"
#include "puzzle/level_data.h"

namespace quorrel {

// Which engines count. The search suits every level but can take very long on levels of many
// small pieces; those also go, as exact cover, to dancing links, which always fills the sample or
// places the shape with the fewest ways left, and to a SAT solver, which learns from its
// conflicts. All work on budgets of effort, never of time, so a level always gets the same answer.
enum class SolveEngines {
  kAll,     // the search alone first; if it takes long, all in turns, the first to end answers
  kSearch,  // the search alone
  kSat,     // the SAT solver alone where it can take the level, else the search
  kDancingLinks,  // dancing links alone where it can take the level, else the search
};

struct SolveOptions {
  std::int64_t maxSolutions = 1000;  // stop counting at this many
  // Give up after visiting this many nodes (0: never). Large levels of many pieces can take the
  // search very long; a caller that must finish sets a budget.
  std::uint64_t maxEffort = 0;
  SolveEngines engines = SolveEngines::kAll;
};

struct SolveResult {
  std::int64_t solutions = 0;
  bool capped = false;  // stopped at maxSolutions: there may be more
  bool gaveUp = false;  // stopped at maxEffort: the count is only a lower bound
  // Search nodes visited, and the other engines' work (conflicts, link updates) weighed as the
  // search nodes the same time buys: a measure of how hard the level is to solve.
  std::uint64_t effort = 0;
  bool bySat = false;    // the SAT solver gave the count
  bool byLinks = false;  // dancing links gave the count
  bool intendedFound = false;
  // The positions, by piece index, of a solution other than the intended one (the pieces'
  // "bounds"), when the search met one.
  std::optional<std::vector<Vector2>> other;
  // Raster fills the exact rules refused; they are not solutions.
  std::int64_t refuted = 0;
};

// What the search found, or why the level cannot be read (nothing is searched then).
Result<SolveResult> SolveLevel(LevelData& level, const SolveOptions& options = {});

// Whether two pieces cover the same region when both lie at the same position (their triangles
// may be cut differently).
bool SamePieceShape(const PolygonData& a, const PolygonData& b);

// Whether the pieces at these positions fill the board: each lies on whole cells inside it, no
// two overlap by the game's rule or by area, and their areas add up to the board's.
bool IsSolution(const std::vector<PolygonData>& pieces, std::int32_t gridSize,
                const std::vector<Vector2>& positions);

}  // namespace quorrel
