// Generation speed: whole levels per second by piece count, and the grid snapping in its fast
// form against the straightforward one that judges every corner at every trial move.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "generator/puzzle_creator.h"
#include "generator/puzzle_creator_worker.h"

namespace quorrel {
namespace {

void BM_Level(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  RandomSource random(77);
  for (auto _ : state) {
    std::string error;
    auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random, &error);
    if (puzzle == nullptr) continue;
    auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle->polygons, &error);
    if (!triangles) continue;
    benchmark::DoNotOptimize(PuzzleCreatorWorker::CreateLevelFileContents(*puzzle, *triangles, 0));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["levels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(255)->Unit(
    benchmark::kMillisecond);

// Seconds for one level of `pieces`, averaged over enough levels to be steady.
double SecondsPerLevel(int pieces, std::uint64_t seed) {
  RandomSource random(seed);
  const int levels = std::max(4, 4096 / pieces);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < levels; ++i) {
    std::string error;
    auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random, &error);
    if (puzzle == nullptr) continue;
    auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle->polygons, &error);
    if (triangles)
      benchmark::DoNotOptimize(
          PuzzleCreatorWorker::CreateLevelFileContents(*puzzle, *triangles, 0));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / levels;
}

// How time per level grows with the piece count, measured in one run: the exponent k of
// t(n) ~ n^k over each doubling from 16 pieces to the most a board takes (255) and over the
// whole span.
void BM_TimePerLevelExponent(benchmark::State& state) {
  constexpr int kCounts[] = {16, 32, 64, 128, PuzzleCreator::kMaxShapes};
  double seconds[5] = {};
  std::uint64_t seed = 1;
  for (auto _ : state) {
    for (int k = 0; k < 5; ++k) seconds[k] += SecondsPerLevel(kCounts[k], seed++);
  }
  for (int k = 0; k + 1 < 5; ++k) {
    state.counters["k" + std::to_string(kCounts[k]) + "-" + std::to_string(kCounts[k + 1])] =
        std::log(seconds[k + 1] / seconds[k]) /
        std::log(static_cast<double>(kCounts[k + 1]) / kCounts[k]);
  }
  state.counters["k16-255"] = std::log(seconds[4] / seconds[0]) / std::log(kCounts[4] / 16.0);
  state.counters["ms@255"] = seconds[4] * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TimePerLevelExponent)->Iterations(2)->Unit(benchmark::kSecond);

// Only the snapping is timed: the same cut puzzles, made afresh outside the clock, for both forms.
void Snapping(benchmark::State& state, SnapMethod method) {
  const int pieces = static_cast<int>(state.range(0));
  std::vector<std::vector<VoronoiSite>> siteSets;
  for (std::uint64_t seed = 0; seed < 8; ++seed) {
    RandomSource random(seed);
    std::string error;
    auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random, &error);
    if (puzzle != nullptr) siteSets.push_back(puzzle->fortuneSites);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Puzzle puzzle;
    puzzle.gridSize = pieces + 1;
    puzzle.fortuneSites = siteSets[next++ % siteSets.size()];
    const double side = puzzle.gridSize;
    ComputeVoronoiEdges(puzzle.fortuneSites, {0, 0, side, side}, puzzle.vEdges);
    PuzzleCreator::PopulatePolygons(puzzle, puzzle.vEdges);
    std::string error;
    PuzzleCreator::ConnectBorderLines(puzzle, &error);
    state.ResumeTiming();
    benchmark::DoNotOptimize(method == SnapMethod::Fast
                                 ? PuzzleCreator::SnapPointsToGrid(puzzle, &error)
                                 : PuzzleCreator::SnapPointsToGridStraightforward(puzzle, &error));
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
