// The placement test runs on every drag event: a dragged piece against a board of 49 placed
// pieces of 2 to 8 triangles. Counts operator new calls inside the timed loop to show that the
// test allocates nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/board/allocation_counter.h"
#include "board/board_pieces.h"
#include "platform/format.h"

namespace quorrel {
namespace {

// A slanted parallelogram (0,0) (3,0) (4,3) (1,3), bounds 4 x 3, fanned from (0,0) into
// `count` triangles (2 to 8). Neighbours in a row share the slanted edge, so their bounding
// rectangles overlap by one column and the triangle tests do run for them.
std::string ParallelogramJson(float x, float y, int count) {
  std::vector<Vector2> path;
  // Corners on the slanted edge sit at halves and quarters, so that they lie exactly on it in
  // floats; a corner a rounding error off the shared edge would make a proper crossing.
  const int right = count <= 3 ? 1 : count <= 5 ? 2 : 4;
  const int top = count - right;
  for (int i = 0; i <= right; ++i)
    path.push_back(Vector2(3, 0) + Vector2(1, 3) * (static_cast<float>(i) / right));
  for (int i = 1; i <= top; ++i)
    path.push_back(Vector2(4, 3) + Vector2(-3, 0) * (static_cast<float>(i) / top));
  std::string points;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (!points.empty()) points += ',';
    points += Format("0,0,{0},{1},{2},{3}", path[i].x, path[i].y, path[i + 1].x, path[i + 1].y);
  }
  return Format("{\"bounds\":[{0},{1},4,3],\"triangle_points\":[{2}]}", x, y, points);
}

struct Board {
  std::unique_ptr<LevelData> level;
  BoardPieces area;
  int overlappingBounds = 0;  // placed pieces whose rectangle overlaps the dragged piece's
};

constexpr int kGridSize = 40;
constexpr float kBoardSide = 800;

// Builds a board from pieces given as (position, triangles, placed?); the last piece is dragged
// to `target`.
struct PieceSpec {
  Vector2 at;
  int triangles;
  bool placed;
};

std::unique_ptr<Board> MakeBoard(const std::vector<PieceSpec>& pieces, Vector2 target) {
  std::string polygons;
  for (const PieceSpec& p : pieces) {
    if (!polygons.empty()) polygons += ',';
    polygons += ParallelogramJson(p.at.x, p.at.y, p.triangles);
  }
  auto board = std::make_unique<Board>();
  board->level = std::make_unique<LevelData>(
      MakeTextResource("bench",
                       Format("{\"grid_size\":{0},\"polygons\":[{1}]}", kGridSize, polygons)),
      "bench", 0);
  BoardPieces& area = board->area;
  area.SetLevel(*board->level, kBoardSide);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto object = std::make_unique<PolygonObject>();
    object->index = static_cast<std::int32_t>(i);
    object->isOnBoard = pieces[i].placed;
    object->gridPosition = pieces[i].at;
    area.Add(std::move(object));
  }
  area.Hold(area.at(area.count() - 1));
  const Vector2 size(4, 3);
  area.MoveHeldCentre((target + size / 2) * area.polygonScale() -
                      Vector2(kBoardSide / 2, kBoardSide / 2));
  const Rect dragged(target.x, target.y, 4, 3);
  for (const PieceSpec& p : pieces) {
    if (p.placed && dragged.Overlaps(Rect(p.at.x, p.at.y, 4, 3))) ++board->overlappingBounds;
  }
  return board;
}

// 8 x 7 slots of parallelograms; 49 are placed, the slot at (3, 3) is the hole the hugging case
// drops into, and six slots of the last column stay empty.
std::vector<PieceSpec> Tiling() {
  std::vector<PieceSpec> pieces;
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 8; ++column) {
      if ((column == 3 && row == 3) || (column == 7 && row > 0)) continue;
      pieces.push_back({Vector2(3.0f * column, 3.0f * row), 2 + (column + row) % 7, true});
    }
  }
  pieces.push_back({Vector2(0, 0), 8, false});  // the dragged piece
  return pieces;
}

// 49 copies of the 8-triangle piece stacked on one position, and a 50th dragged onto them: every
// piece rectangle and every triangle rectangle overlaps, no edge crosses properly (identical
// edges never do), so every one of the 49 x 64 triangle pairs runs all nine segment tests.
std::vector<PieceSpec> Stack() {
  std::vector<PieceSpec> pieces(49, PieceSpec{Vector2(10, 10), 8, true});
  pieces.push_back({Vector2(0, 0), 8, false});
  return pieces;
}

void Run(benchmark::State& state, Board& board, bool expected) {
  Vector2 grid;
  if (board.area.TryGetValidGridPosition(grid) != expected) {
    state.SkipWithError("unexpected placement result");
    return;
  }
  // The counter must see allocations at all, or its zero below would prove nothing.
  const long long probeBefore = bench::AllocationCount();
  auto probe = std::make_unique<int>(1);
  benchmark::DoNotOptimize(probe.get());
  if (bench::AllocationCount() == probeBefore) {
    state.SkipWithError("operator new is not being counted");
    return;
  }
  const long long before = bench::AllocationCount();
  for (auto _ : state) {
    const bool valid = board.area.TryGetValidGridPosition(grid);
    benchmark::DoNotOptimize(valid);
    benchmark::DoNotOptimize(grid);
  }
  const long long during = bench::AllocationCount() - before;
  state.counters["allocations"] = static_cast<double>(during);
  state.counters["pieces_with_overlapping_bounds"] = board.overlappingBounds;
}

void BM_FarFromEveryPiece(benchmark::State& state) {
  auto board = MakeBoard(Tiling(), Vector2(30, 30));
  Run(state, *board, true);
}

void BM_HuggingNeighbours(benchmark::State& state) {
  auto board = MakeBoard(Tiling(), Vector2(9, 9));
  Run(state, *board, true);
}

void BM_HuggingButOneCellOff(benchmark::State& state) {
  // One cell to the right of the hole: refused by the first crossing found.
  auto board = MakeBoard(Tiling(), Vector2(10, 9));
  Run(state, *board, false);
}

void BM_WorstCaseStack(benchmark::State& state) {
  auto board = MakeBoard(Stack(), Vector2(10, 10));
  Run(state, *board, true);
}

BENCHMARK(BM_FarFromEveryPiece)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_HuggingNeighbours)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_HuggingButOneCellOff)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorstCaseStack)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quorrel
