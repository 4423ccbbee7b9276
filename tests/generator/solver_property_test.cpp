// The solver against the plain exhaustive search on a few hundred small generated levels.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "generator/puzzle_creator.h"
#include "generator/puzzle_creator_worker.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"
#include "tests/puzzle/exhaustive_search.h"

namespace quorrel {
namespace {

// A generated level's text, or empty when the generator refuses that draw.
std::string GeneratedLevel(std::uint64_t seed, int shapes) {
  // The second argument is fixed, so a draw varies only with seed and shapes, and the seed printed
  // by a failing assertion is enough to ask for that level again.
  RandomSource random(seed, 7);
  auto puzzle = PuzzleCreator::CreatePuzzle(shapes, random);
  if (!puzzle) return "";
  const auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
  if (!triangles) return "";
  const std::string text =
      PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), triangles.value(), 0);
  LevelCheckOptions rules;
  rules.requireClockwise = true;
  rules.requireWholeCorners = true;
  // CheckLevelText returns an empty result when it has nothing to report. A level that breaks
  // either rule is dropped here, which the later expectation that refuted is 0 relies on.
  return CheckLevelText(text, rules).empty() ? text : "";
}

TEST(SolverPropertyTest, CountsWhatTheExhaustiveSearchFindsOnGeneratedLevels) {
  int compared = 0;
  int withOthers = 0;
  for (std::uint64_t seed = 0; seed < 320; ++seed) {
    const int shapes = 2 + static_cast<int>(seed % 5);  // 2 to 6 pieces, boards of 3 to 7
    const std::string text = GeneratedLevel(seed, shapes);
    // A refused draw is skipped without failing; the floor on compared below keeps this from
    // hiding a generator that refuses too much.
    if (text.empty()) continue;
    LevelData level(MakeTextResource("generated", text), "generated", 0);
    testing::ExhaustiveSearch exhaustive(level);
    const auto fills = exhaustive.Fills();
    const SolveResult solved = SolveLevel(level, SolveOptions{100000}).ValueOr({});
    ASSERT_EQ(solved.solutions, static_cast<std::int64_t>(fills.size())) << "seed " << seed << "\n"
                                                                         << text;
    EXPECT_TRUE(solved.intendedFound) << "seed " << seed;
    EXPECT_EQ(solved.refuted, 0) << "whole corners never fool the raster";
    // One fill must leave other unset, and two or more must set it.
    ASSERT_EQ(solved.other.has_value(), fills.size() > 1) << "seed " << seed;
    if (solved.other) {
      testing::ExhaustiveSearch::Fill other;
      // The pieces' positions are repacked as a Fill so that Key puts them in the form used by the
      // entries of fills.
      for (const Vector2& v : *solved.other) other.emplace_back(v.x, v.y);
      EXPECT_EQ(fills.count(exhaustive.Key(other)), 1u)
          << "seed " << seed << ": the other solution is one of them";
      ++withOthers;
    }
    ++compared;
  }
  // Of 320 seeds at least 251 must be compared, so up to 69 may be refused.
  EXPECT_GT(compared, 250);
  RecordProperty("compared", compared);
  RecordProperty("with_others", withOthers);
  EXPECT_GT(withOthers, 20) << "enough levels with more than one solution to tell counts apart";
}

}  // namespace
}  // namespace quorrel
