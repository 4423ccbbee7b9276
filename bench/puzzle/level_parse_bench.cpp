// Memory a level file of unused bulk costs: a 60 MB level whose extra member is an array of 30
// million numbers, read the way the game and `quorrel-levels check` read it (the unused member
// passed over), against the plain parse that builds every value (the reference). The counter
// `peak_over_file` is the growth of the process's peak resident memory during one read, as a
// multiple of the file's size.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/json.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel {
namespace {

constexpr std::size_t kUnusedElements = 30'000'000;

const std::string& BigLevelText() {
  static const std::string text = [] {
    std::string body = R"({"timestamp":1,"grid_size":2,"polygons":[{"bounds":[0,0,2,2],)"
                       R"("triangle_points":[0,0,0,2,2,0,0,2,2,2,2,0]}],"unused":[)";
    body.reserve(body.size() + 2 * kUnusedElements + 2);
    for (std::size_t i = 0; i < kUnusedElements; ++i) body += i == 0 ? "0" : ",0";
    return body + "]}";
  }();
  return text;
}

std::size_t StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::string(field).size()));
  }
  return 0;
}

// Resets the peak to the present (Linux 4.0 on); false where that is not possible.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear);
}

template <typename Read>
void MeasurePeak(benchmark::State& state, Read read) {
  const std::string& text = BigLevelText();
  double ratio = 0;
  for (auto _ : state) {
    if (!ResetPeak()) {
      state.SkipWithError("the peak resident memory cannot be reset here");
      return;
    }
    const std::size_t before = StatusKilobytes("VmRSS:");
    read(text);
    const std::size_t peak = StatusKilobytes("VmHWM:");
    ratio = static_cast<double>(peak - before) * 1024.0 / static_cast<double>(text.size());
  }
  state.counters["peak_over_file"] = ratio;
  state.counters["file_mb"] = static_cast<double>(text.size()) / 1e6;
}

void BM_LevelWithUnusedBulk(benchmark::State& state) {
  MeasurePeak(state, [](const std::string& text) {
    LevelData level(MakeTextResource("big.json", text), "bench", 0);
    benchmark::DoNotOptimize(level.IsPlayable());
  });
}
BENCHMARK(BM_LevelWithUnusedBulk)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelWithUnusedBulkBuiltWhole(benchmark::State& state) {
  MeasurePeak(state, [](const std::string& text) {
    const std::string copy = text;  // as the level keeps its text
    benchmark::DoNotOptimize(ParseJson(copy).value().Count());
  });
}
BENCHMARK(BM_LevelWithUnusedBulkBuiltWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorrel
