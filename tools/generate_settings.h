#pragma once
// What one generate run is asked for, the limits every setting keeps whether it comes from the
// command line or from a folder's manifest, and the seed's text form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/puzzle_creator.h"

namespace quorrel::tools {

inline constexpr int kMinShapesLimit = 2;
inline constexpr int kMaxShapesLimit = PuzzleCreator::kMaxShapes;
inline constexpr int kMaxLevelsLimit = 1000000;
inline constexpr int kMaxJobsLimit = 256;
// The manifest's record of how many ways a level's pieces fill its board; counting stops here.
// Two decides uniqueness, which is all --unique and a designer need; counting further would cost
// the solver most of the time spent on a large level. The manifest says where the count stopped.
inline constexpr std::int64_t kCountedSolutions = 2;
// Search nodes the solver may spend on one level (about a second): levels of a hundred pieces and
// more can take it far longer, and making levels must not wait on it.
inline constexpr std::uint64_t kSolverBudget = 2'000'000;
// Snapping passes of a new run. One pass leaves a corner off the grid wherever a sharp corner
// snapped later refused its moves; the passes after it give such points another try and halve
// the levels drawn again at 64 pieces and more. Runs recorded without a count had one pass.
inline constexpr int kSnapPassesOfNewRuns = 4;

// How a run's levels follow from its seed. 1: a random stream per job, each job making a slice
// of the levels one after another (so the levels depended on the number of jobs); 2: a stream per
// level, from the seed and the level's place in the run alone, whatever the jobs. Runs recorded
// without a version are version 1 and are remade that way. 3: level streams, and the snapping
// refuses a move that folds a piece over itself (an edge crossing another of the same piece),
// which no triangulation could cut into triangles that keep apart; at 255 pieces about a third of
// the levels drew such a piece and were drawn again.
// 4: a move is judged by the corners it changes alone, and refused when an edge it moves crosses
// or touches an edge of its piece or of a piece next to it; at 255 pieces a sharp corner that
// never moved had refused every move after it in one level of ten, and a corner landing on
// another edge pinched a piece or made two overlap.
inline constexpr int kLevelStreamsVersion = 2;
inline constexpr int kSimplePiecesVersion = 3;
inline constexpr int kLocalSnappingVersion = 4;
inline constexpr int kGeneratorVersionOfNewRuns = kLocalSnappingVersion;

// The snapping rules of a generator version.
inline SnapRules SnapRulesOf(int generatorVersion) {
  SnapRules rules;
  rules.keepPiecesSimple = generatorVersion >= kSimplePiecesVersion;
  rules.judgeMovedCornersOnly = generatorVersion >= kLocalSnappingVersion;
  rules.keepPiecesApart = generatorVersion >= kLocalSnappingVersion;
  return rules;
}

// The settings a run's levels follow from (with its seed).
struct RunSettings {
  int levels = 0;
  int jobs = 1;
  int minShapes = 0;
  int maxShapes = 0;
  std::string prefix;
  int snapPasses = kSnapPassesOfNewRuns;
  bool unique = false;  // draw a level again until its pieces fill the board in one way only
  int generatorVersion = kGeneratorVersionOfNewRuns;
  // "easy", "medium" or "hard": draw a level again until the solver's effort per piece falls in
  // the range (DifficultyRange); empty: any effort.
  std::string difficulty{};
};

// The solver's search effort per piece a difficulty takes. Effort grows with the pieces, so it is
// measured per piece: the shipped levels of 3 to 14 pieces take 1 to 41 nodes a piece, 3 at the
// median.
struct DifficultyRange {
  double moreThan = 0;  // effort per piece above this
  double atMost = 0;    // and at most this (0: no upper end)
};
inline const std::vector<std::string> kDifficulties = {"easy", "medium", "hard"};
// None for a name that is no difficulty.
std::optional<DifficultyRange> DifficultyOf(const std::string& name);

// What the user calls each setting where it was given: options or manifest members.
struct SettingNames {
  std::string levels;
  std::string jobs;
  std::string minShapes;
  std::string maxShapes;
  std::string prefix;
};

// The first setting outside its limits, as "<name> must be ..."; nullopt when all are sound.
std::optional<std::string> SettingsProblem(const RunSettings& settings, const SettingNames& names);

// A file name base that keeps every level inside the folder and away from manifest.json.
std::optional<std::string> PrefixProblem(const std::string& prefix, const std::string& name);

// The name a file base must have to be written into the folder: no folders, not the manifest.
bool IsPlainName(std::string_view name);

// A seed is a whole number from 0 to 2^64 - 1 in decimal digits, nothing else.
std::optional<std::uint64_t> ParseSeed(std::string_view text);
std::string SeedLimitsText();  // "a whole number from 0 to 18446744073709551615"

}  // namespace quorrel::tools
