#pragma once
// Whether a level is playable and sound: it parses, every piece has triangles whose corners lie
// in the piece's bounds, every piece's solution position is on whole cells and lies on the board,
// no two pieces there overlap (by the game's edge-crossing rule and by true area), and the
// pieces' areas add up to the board's, so together they tile it. The one check of a level: the
// authoring tool's check and render, the generator before it writes a level, and the tests of the
// shipped levels all use it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"
#include "puzzle/level_data.h"

namespace quorrel {

struct LevelProblem {
  static constexpr std::int32_t kWholeLevel = -1;
  std::int32_t piece = kWholeLevel;  // the piece index, or kWholeLevel
  std::string text;

  // "piece 3: has no triangles", or the text alone for the whole level.
  std::string ToString() const;
};

struct LevelCheckTolerances {
  float coordinate = 1e-4f;  // grid units a corner or a bound may stray past a limit
  double area = 1e-6;        // cell area below which an overlap or a triangle counts as none
  double tiling = 1e-3;      // cells of difference allowed between the pieces' area and the board's
};

struct LevelCheckOptions {
  LevelCheckTolerances tolerances;
  // The generator's own habits, held to for what it writes: its triangles run clockwise (y up),
  // so one wound the other way is a piece the snapping folded over itself; and every corner is a
  // whole grid point.
  bool requireClockwise = false;
  bool requireWholeCorners = false;
};

std::vector<LevelProblem> CheckLevel(LevelData& level, const LevelCheckOptions& options = {});
// Whether the game can play the level as it stands, or why not (its parse error, or the first
// problem the check finds, with the count of the others). A broken level would draw a broken
// board, or one that can never be completed.
Result<void> CheckPlayable(LevelData& level);

// The same for a level's text, as the generator judges what it is about to write.
std::vector<LevelProblem> CheckLevelText(const std::string& text,
                                         const LevelCheckOptions& options = {});

// Area of the intersection of two triangles (grid units, each moved by its offset), in double
// precision; 0 when they only touch.
double TriangleIntersectionArea(const TriangleData& a, Vector2 aOffset, const TriangleData& b,
                                Vector2 bOffset);

// Unsigned area of a triangle.
double TriangleArea(const TriangleData& t);

}  // namespace quorrel
