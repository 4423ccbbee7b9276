// The level check on large levels: a board of 100 x 100 cells in 10,000 pieces, sound and with
// every piece doubled (each overlapping its twin); overlaps are found by a sweep, so the time
// grows with the pieces, not with their square.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/format.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"

namespace quorrel {
namespace {

std::string UnitSquares(int side, int copies) {
  std::string text = Format(R"({"timestamp":0,"grid_size":{0},"polygons":[)", side);
  bool first = true;
  for (int copy = 0; copy < copies; ++copy) {
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        text += Format(R"({0}{"bounds":[{1},{2},1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]})",
                       first ? "" : ",", x, y);
        first = false;
      }
    }
  }
  return text + "]}";
}

void BM_CheckLargeLevel(benchmark::State& state) {
  const std::string text =
      UnitSquares(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t problems = 0;
  for (auto _ : state) {
    LevelData level(MakeTextResource("level", text), "P", 0);
    problems = CheckLevel(level).size();
    benchmark::DoNotOptimize(problems);
  }
  state.counters["pieces"] = static_cast<double>(state.range(0) * state.range(0) * state.range(1));
  state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckLargeLevel)
    ->Args({50, 1})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorrel
