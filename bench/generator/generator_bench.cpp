// Generation speed: whole levels per second by piece count, how time per level grows, the levels
// drawn again at 255 pieces, and the grid snapping in its fast form against the straightforward
// one that judges every corner at every trial move.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "generator/puzzle_creator.h"
#include "generator/puzzle_creator_worker.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"
#include "puzzle/level_solver.h"
#include "tools/generate_settings.h"

namespace quorrel {
namespace {

// A puzzle as a new generate run cuts it: its snapping passes and rules.
Result<std::unique_ptr<Puzzle>> NewRunPuzzle(int pieces, RandomSource& random) {
  return PuzzleCreator::CreatePuzzle(pieces, random, SnapMethod::Fast, tools::kSnapPassesOfNewRuns,
                                     tools::SnapRulesOf(tools::kGeneratorVersionOfNewRuns));
}

void BM_Level(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  RandomSource random(77);
  for (auto _ : state) {
    auto puzzle = NewRunPuzzle(pieces, random);
    if (!puzzle) continue;
    auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
    if (!triangles) continue;
    benchmark::DoNotOptimize(
        PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), triangles.value(), 0));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["levels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(255)->Unit(
    benchmark::kMillisecond);

// Seconds for one level of `pieces`, averaged over enough levels to be steady; with `count`, also
// counting its solutions as generate does for the manifest.
double SecondsPerLevel(int pieces, std::uint64_t seed, bool count) {
  RandomSource random(seed);
  const int levels = count ? std::max(2, 512 / pieces) : std::max(4, 4096 / pieces);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < levels; ++i) {
    auto puzzle = NewRunPuzzle(pieces, random);
    if (!puzzle) continue;
    auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
    if (!triangles) continue;
    std::string text =
        PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), triangles.value(), 0);
    if (count) {
      LevelData level(MakeTextResource("level", std::move(text)), "P", 0);
      benchmark::DoNotOptimize(
          SolveLevel(level, SolveOptions{tools::kCountedSolutions, tools::kSolverBudget}));
    } else {
      benchmark::DoNotOptimize(text);
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / levels;
}

// How time per level grows with the piece count, measured in one run: the exponent k of
// t(n) ~ n^k over each doubling from 16 pieces to the most a board takes (255) and over the
// whole span. Argument 1: with the count of solutions generate records (to 2, within its
// budget), which is most of the time on large levels; the goals are k16-255 at most 1.3 and
// 50 ms at 255 pieces, printed beside.
void BM_TimePerLevelExponent(benchmark::State& state) {
  const bool count = state.range(0) != 0;
  constexpr int kCounts[] = {16, 32, 64, 128, PuzzleCreator::kMaxShapes};
  double seconds[5] = {};
  std::uint64_t seed = 1;
  for (auto _ : state) {
    for (int k = 0; k < 5; ++k) seconds[k] += SecondsPerLevel(kCounts[k], seed++, count);
  }
  for (int k = 0; k + 1 < 5; ++k) {
    state.counters["k" + std::to_string(kCounts[k]) + "-" + std::to_string(kCounts[k + 1])] =
        std::log(seconds[k + 1] / seconds[k]) /
        std::log(static_cast<double>(kCounts[k + 1]) / kCounts[k]);
  }
  state.counters["k16-255"] = std::log(seconds[4] / seconds[0]) / std::log(kCounts[4] / 16.0);
  state.counters["ms@255"] = seconds[4] * 1000 / static_cast<double>(state.iterations());
  state.counters["goal k16-255"] = 1.3;
  state.counters["goal ms@255"] = 50;
}
BENCHMARK(BM_TimePerLevelExponent)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond);

// Levels drawn again at the most pieces a board takes, with the rules a new generate run follows
// (every corner on whole cells, the snapping passes and rules of the current generator version),
// out of all levels drawn; the goal is under 5 %. The argument is the generator version, the
// one before the current as the reference. The solver's count is left out: it draws levels again
// only for --unique and --difficulty.
void BM_RedrawsAt255(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  constexpr int kLevels = 60;
  std::string folder = (std::filesystem::temp_directory_path() / "quorrel-redraws-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return state.SkipWithError("no temporary folder");
  std::size_t drawn = 0;
  std::size_t redrawn = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    std::vector<std::string> names;
    for (int level = 0; level < kLevels; ++level) names.push_back("r_" + std::to_string(level));
    PuzzleCreatorWorker worker(kLevels, PuzzleCreator::kMaxShapes, PuzzleCreator::kMaxShapes, "r",
                               folder, true, RandomSource(seed));
    std::atomic<int> next{0};
    worker.SetFileNames(names);
    worker.SetLevelStreams(seed++, [&next] {
      const int level = next.fetch_add(1);
      return level < kLevels ? level : -1;
    });
    worker.SetMaxFailuresInRow(25);
    worker.SetWholeCellsOnly(true);
    worker.SetSnapPasses(tools::kSnapPassesOfNewRuns);
    worker.SetSnapRules(tools::SnapRulesOf(version));
    worker.StartWorker();
    worker.Join();
    drawn += worker.Written().size() + worker.Failures().size();
    redrawn += worker.Failures().size();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  state.counters["redrawn %"] = 100.0 * static_cast<double>(redrawn) / static_cast<double>(drawn);
  state.counters["drawn"] = static_cast<double>(drawn);
  state.counters["goal redrawn %"] = 5;
}
BENCHMARK(BM_RedrawsAt255)
    ->ArgName("version")
    ->Arg(tools::kGeneratorVersionOfNewRuns - 1)
    ->Arg(tools::kGeneratorVersionOfNewRuns)
    ->Iterations(5)
    ->Unit(benchmark::kSecond);

// Only the snapping is timed: the same cut puzzles, made afresh outside the clock, for both forms.
void Snapping(benchmark::State& state, SnapMethod method) {
  const int pieces = static_cast<int>(state.range(0));
  std::vector<std::vector<VoronoiSite>> siteSets;
  for (std::uint64_t seed = 0; seed < 8; ++seed) {
    RandomSource random(seed);
    const auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random);
    if (puzzle) siteSets.push_back(puzzle.value()->fortuneSites);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Puzzle puzzle;
    puzzle.gridSize = pieces + 1;
    puzzle.fortuneSites = siteSets[next++ % siteSets.size()];
    const double side = puzzle.gridSize;
    puzzle.vEdges = ComputeVoronoiEdges(puzzle.fortuneSites, {0, 0, side, side}).ValueOr({});
    PuzzleCreator::PopulatePolygons(puzzle, puzzle.vEdges);
    if (!PuzzleCreator::ConnectBorderLines(puzzle)) state.SkipWithError("a cell cannot be closed");
    state.ResumeTiming();
    benchmark::DoNotOptimize(method == SnapMethod::Fast
                                 ? PuzzleCreator::SnapPointsToGrid(puzzle).ok()
                                 : PuzzleCreator::SnapPointsToGridStraightforward(puzzle).ok());
  }
}
void BM_SnapFast(benchmark::State& state) {
  Snapping(state, SnapMethod::Fast);
}
void BM_SnapStraightforward(benchmark::State& state) {
  Snapping(state, SnapMethod::Straightforward);
}
BENCHMARK(BM_SnapFast)->Arg(16)->Arg(32)->Arg(64)->Iterations(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapStraightforward)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Iterations(16)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorrel
