// The solver: counting up to 1,000 solutions by piece count and board size, on levels of cell
// pieces (many ways to fill a board) and on generated levels; and what --unique adds to making a
// level.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "generator/puzzle_creator.h"
#include "generator/puzzle_creator_worker.h"
#include "platform/format.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"

namespace quorrel {
namespace {

// A board of side `side` cut into `pieces` pieces of whole cells, grown from random seeds; such
// pieces fit each other in many more ways than the generator's.
std::string CellPieces(int pieces, int side, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> owner(static_cast<std::size_t>(side * side), -1);
  std::vector<int> cells(owner.size());
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>(i);
  std::shuffle(cells.begin(), cells.end(), random);
  for (int p = 0; p < pieces; ++p)
    owner[static_cast<std::size_t>(cells[static_cast<std::size_t>(p)])] = p;
  for (bool grown = true; grown;) {
    grown = false;
    std::shuffle(cells.begin(), cells.end(), random);
    for (int cell : cells) {
      if (owner[static_cast<std::size_t>(cell)] >= 0) continue;
      const int x = cell % side;
      const int y = cell / side;
      const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : neighbours) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= side || n[1] >= side) continue;
        const int o = owner[static_cast<std::size_t>(n[1] * side + n[0])];
        if (o >= 0) {
          owner[static_cast<std::size_t>(cell)] = o;
          grown = true;
          break;
        }
      }
    }
  }
  std::string text = Format(R"({"timestamp":0,"grid_size":{0},"polygons":[)", side);
  for (int p = 0; p < pieces; ++p) {
    int minX = side, minY = side, maxX = 0, maxY = 0;
    for (int c = 0; c < side * side; ++c) {
      if (owner[static_cast<std::size_t>(c)] != p) continue;
      minX = std::min(minX, c % side);
      minY = std::min(minY, c / side);
      maxX = std::max(maxX, c % side + 1);
      maxY = std::max(maxY, c / side + 1);
    }
    std::string points;
    for (int c = 0; c < side * side; ++c) {
      if (owner[static_cast<std::size_t>(c)] != p) continue;
      const int x = c % side - minX;
      const int y = c / side - minY;
      points += Format("{0}{1},{2},{1},{3},{4},{2},{1},{3},{4},{3},{4},{2}",
                       points.empty() ? "" : ",", x, y, y + 1, x + 1);
    }
    text += Format(R"({0}{"bounds":[{1},{2},{3},{4}],"triangle_points":[{5}]})", p > 0 ? "," : "",
                   minX, minY, maxX - minX, maxY - minY, points);
  }
  return text + "]}";
}

// A generated level of `pieces` pieces (its board has one cell more on a side).
std::string GeneratedLevel(int pieces, std::uint64_t seed) {
  for (RandomSource random(seed, 1);;) {
    std::string error;
    auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random, &error);
    if (puzzle == nullptr) continue;
    auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle->polygons, &error);
    if (!triangles) continue;
    std::string text = PuzzleCreatorWorker::CreateLevelFileContents(*puzzle, *triangles, 0);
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
    const SolveResult result = SolveLevel(level, SolveOptions{1000});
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
    texts.push_back(
        CellPieces(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), seed));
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

// Making one level as generate does (cut, triangulate, write, check), and with --unique (the
// solver on each, drawing again until one has a single solution).
void MakeLevels(benchmark::State& state, bool unique) {
  const int pieces = static_cast<int>(state.range(0));
  RandomSource random(2024, 1);
  double draws = 0;
  for (auto _ : state) {
    for (;;) {
      ++draws;
      std::string error;
      auto puzzle = PuzzleCreator::CreatePuzzle(pieces, random, &error);
      if (puzzle == nullptr) continue;
      auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle->polygons, &error);
      if (!triangles) continue;
      const std::string text = PuzzleCreatorWorker::CreateLevelFileContents(*puzzle, *triangles, 0);
      LevelCheckOptions rules;
      rules.requireClockwise = true;
      rules.requireWholeCorners = true;
      if (!CheckLevelText(text, rules).empty()) continue;
      if (!unique) break;
      LevelData level(MakeTextResource("level", text), "P", 0);
      if (SolveLevel(level, SolveOptions{2}).solutions == 1) break;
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
