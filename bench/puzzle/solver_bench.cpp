// The solver: counting up to 1,000 solutions by piece count and board size, on levels of cell
// pieces (many ways to fill a board) and on generated levels; and what --unique adds to making a
// level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/puzzle/cell_levels.h"
#include "generator/puzzle_creator.h"
#include "generator/puzzle_creator_worker.h"
#include "platform/format.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"
#include "puzzle/solver_raster.h"

namespace quorrel {
namespace {

// A generated level of `pieces` pieces (its board has one cell more on a side).
std::string GeneratedLevel(int pieces, std::uint64_t seed) {
  for (RandomSource random(seed, 1);;) {
    auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random);
    if (!puzzle) continue;
    auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
    if (!triangles) continue;
    std::string text =
        PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), triangles.value(), 0);
    LevelCheckOptions rules;
    rules.requireClockwise = true;
    rules.requireWholeCorners = true;
    if (CheckLevelText(text, rules).empty()) return text;
  }
}

// Solves each of the levels in turn; the counters are averages per level.
void Solve(benchmark::State& state, const std::vector<std::string>& texts) {
  std::vector<LevelData> levels;
  for (const std::string& text : texts)
    levels.emplace_back(MakeTextResource("level", text), "P", 0);
  double effort = 0;
  double solutions = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    LevelData& level = levels[next++ % levels.size()];
    const SolveResult result = SolveLevel(level, SolveOptions{1000}).ValueOr({});
    effort += static_cast<double>(result.effort);
    solutions += static_cast<double>(result.solutions);
    benchmark::DoNotOptimize(result);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["effort"] = effort / n;
  state.counters["solutions"] = solutions / n;
}

// Arguments: pieces, board side.
void BM_SolveCellPieces(benchmark::State& state) {
  std::vector<std::string> texts;
  for (unsigned seed = 0; seed < 8; ++seed) {
    texts.push_back(bench::LevelText(bench::CutIntoCells(static_cast<int>(state.range(0)),
                                                         static_cast<int>(state.range(1)), seed)));
  }
  Solve(state, texts);
}
// Many small pieces on a small board is the hard case: the search then meets many part fills that
// end in a hole, and the time grows steeply past about 16 pieces on 12 x 12.
BENCHMARK(BM_SolveCellPieces)
    ->Args({8, 12})
    ->Args({11, 12})
    ->Args({14, 12})
    ->Args({17, 12})
    ->Args({14, 8})
    ->Args({14, 16})
    ->Args({14, 20})
    ->Unit(benchmark::kMillisecond);

// Every level of a set of 12 x 12 polyomino levels counted in its budget: 100 ms at 20 pieces,
// 1 s at 24. Each iteration solves the whole set, timing each level; `slowest_ms` beside
// `budget_ms` is the goal, and bench/puzzle/answer-set-reference times an answer-set solver on the
// same levels (write_cell_levels writes them). Arguments: pieces, levels, the count's cap (1,000
// as `solve` counts, 2 as uniqueness needs), the engines (0 all in turns, as `solve` counts; 1
// the search alone, to show what the others add); `by_sat` and `by_links` are the levels the SAT
// solver and dancing links answered.
void BM_SolvePolyominoSet(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const std::int64_t cap = state.range(2);
  SolveOptions options{cap};
  options.engines = static_cast<SolveEngines>(state.range(3));
  std::vector<LevelData> levels;
  for (int seed = 0; seed < count; ++seed) {
    levels.emplace_back(MakeTextResource("level", bench::LevelText(bench::CutIntoCells(
                                                      pieces, 12, static_cast<unsigned>(seed)))),
                        "P", 0);
  }
  double slowest = 0;
  double total = 0;
  double effort = 0;
  double bySat = 0;
  double byLinks = 0;
  for (auto _ : state) {
    for (LevelData& level : levels) {
      const auto start = std::chrono::steady_clock::now();
      const SolveResult result = SolveLevel(level, options).ValueOr({});
      bySat += result.bySat ? 1 : 0;
      byLinks += result.byLinks ? 1 : 0;
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      slowest = std::max(slowest, ms);
      total += ms;
      effort = std::max(effort, static_cast<double>(result.effort));
      benchmark::DoNotOptimize(result);
    }
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = total / static_cast<double>(state.iterations() * levels.size());
  state.counters["budget_ms"] = pieces <= 20 ? 100 : 1000;
  state.counters["most_effort"] = effort;
  state.counters["by_sat"] = bySat / static_cast<double>(state.iterations());
  state.counters["by_links"] = byLinks / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolvePolyominoSet)
    ->ArgNames({"pieces", "levels", "cap", "engines"})
    ->Args({20, 12, 1000, 0})
    ->Args({24, 6, 1000, 0})
    ->Args({20, 12, 2, 0})
    ->Args({24, 6, 2, 0})
    ->Args({20, 12, 2, 1})
    ->Args({24, 6, 2, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Argument: pieces.
void BM_SolveGenerated(benchmark::State& state) {
  std::vector<std::string> texts;
  for (std::uint64_t seed = 0; seed < 8; ++seed)
    texts.push_back(GeneratedLevel(static_cast<int>(state.range(0)), seed));
  Solve(state, texts);
}
BENCHMARK(BM_SolveGenerated)
    ->Arg(5)
    ->Arg(11)
    ->Arg(14)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond);

// What generate's count costs on its own levels of 4 to 30 pieces: the solver's raster alone
// (grouping the shapes, placing the samples), and the whole count to 2 that decides uniqueness.
std::vector<LevelData> MixedGeneratedLevels() {
  std::vector<LevelData> levels;
  for (int pieces = 4; pieces <= 30; ++pieces) {
    levels.emplace_back(
        MakeTextResource("level", GeneratedLevel(pieces, static_cast<std::uint64_t>(pieces))), "P",
        0);
  }
  return levels;
}
void BM_RasterGenerated(benchmark::State& state) {
  std::vector<LevelData> levels = MixedGeneratedLevels();
  std::size_t next = 0;
  for (auto _ : state) {
    LevelData& level = levels[next++ % levels.size()];
    const solver::Raster raster = solver::BuildRaster(level.PolygonDatas(), level.GridSize());
    benchmark::DoNotOptimize(raster.kinds);
  }
}
BENCHMARK(BM_RasterGenerated)->Unit(benchmark::kMicrosecond);
void BM_CountGeneratedToTwo(benchmark::State& state) {
  std::vector<LevelData> levels = MixedGeneratedLevels();
  std::size_t next = 0;
  for (auto _ : state) {
    LevelData& level = levels[next++ % levels.size()];
    benchmark::DoNotOptimize(SolveLevel(level, SolveOptions{2}).ValueOr({}).solutions);
  }
}
BENCHMARK(BM_CountGeneratedToTwo)->Unit(benchmark::kMicrosecond);

// Making one level as generate does (cut, triangulate, write, check), and with --unique (the
// solver on each, drawing again until one has a single solution).
void MakeLevels(benchmark::State& state, bool unique) {
  const int pieces = static_cast<int>(state.range(0));
  RandomSource random(2024, 1);
  double draws = 0;
  for (auto _ : state) {
    for (;;) {
      ++draws;
      auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random);
      if (!puzzle) continue;
      auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
      if (!triangles) continue;
      const std::string text =
          PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), triangles.value(), 0);
      LevelCheckOptions rules;
      rules.requireClockwise = true;
      rules.requireWholeCorners = true;
      if (!CheckLevelText(text, rules).empty()) continue;
      if (!unique) break;
      LevelData level(MakeTextResource("level", text), "P", 0);
      if (SolveLevel(level, SolveOptions{2}).ValueOr({}).solutions == 1) break;
    }
  }
  state.counters["draws"] = draws / static_cast<double>(state.iterations());
}
void BM_MakeLevel(benchmark::State& state) {
  MakeLevels(state, false);
}
void BM_MakeUniqueLevel(benchmark::State& state) {
  MakeLevels(state, true);
}
BENCHMARK(BM_MakeLevel)->Arg(3)->Arg(8)->Arg(14)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeUniqueLevel)->Arg(3)->Arg(8)->Arg(14)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorrel
