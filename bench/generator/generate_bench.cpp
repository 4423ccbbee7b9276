// The generate command's batch on disk: levels a second with one job (4 to 8 pieces, and 4 to 30
// against the goal) and with eight, and the speed-up of eight jobs over one measured side by side
// in the same run. The folder is made in the temporary directory ($TMPDIR); point that at the
// disk the levels are meant for.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "tools/generate_manifest.h"
#include "tools/generate_run.h"

namespace quorrel::tools {
namespace {

constexpr int kLevels = 2000;

std::string NewFolder() {
  std::string folder =
      (std::filesystem::temp_directory_path() / "quorrel-generate-XXXXXX").string();
  return ::mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

// One job's goal on 4 to 30 pieces.
constexpr double kGoalLevelsPerSecond = 3000;

RunPlan Plan(int jobs, int maxShapes = 8) {
  RunPlan plan{2024, {kLevels, jobs, 4, maxShapes, "g", kSnapPassesOfNewRuns}, {}, {}, {}};
  for (int level = 0; level < kLevels; ++level)
    plan.levels.push_back({level, "g_" + std::to_string(level)});
  return plan;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Where the time after the last job's end goes: the one sync for all, then the manifest.
struct Tail {
  double sync = 0;
  double manifest = 0;
};

// One whole batch as generate runs it: the jobs, one sync for all, then the manifest. `tail` adds
// the time after the last job ended, which no number of jobs shortens.
double SecondsForBatch(int jobs, Tail* tail = nullptr, int maxShapes = 8) {
  const std::string folder = NewFolder();
  if (folder.empty()) return -1;
  const auto start = std::chrono::steady_clock::now();
  const RunResult result = RunJobs(Plan(jobs, maxShapes), folder, true, false);
  const auto jobsEnded = std::chrono::steady_clock::now();
  const bool synced = files::SyncBatch(folder).ok();
  const auto syncEnded = std::chrono::steady_clock::now();
  const bool durable = synced && UpdateManifest(folder, result.written).ok();
  if (tail != nullptr) {
    tail->sync += std::chrono::duration<double>(syncEnded - jobsEnded).count();
    tail->manifest += Since(syncEnded);
  }
  const double seconds = Since(start);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return durable && result.written.size() == static_cast<std::size_t>(kLevels) ? seconds : -1;
}

// Levels of 4 to `max` pieces; with one job on 4 to 30 the goal is printed beside.
void BM_GenerateBatch(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const int maxShapes = static_cast<int>(state.range(1));
  double total = 0;
  for (auto _ : state) {
    const double seconds = SecondsForBatch(jobs, nullptr, maxShapes);
    if (seconds < 0) state.SkipWithError("the batch failed");
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const double rate =
      static_cast<double>(kLevels) * static_cast<double>(state.iterations()) / total;
  state.counters["levels/s"] = rate;
  if (jobs == 1 && maxShapes == 30) {
    state.counters["goal levels/s"] = kGoalLevelsPerSecond;
    state.counters["of goal"] = rate / kGoalLevelsPerSecond;
  }
}
BENCHMARK(BM_GenerateBatch)
    ->ArgNames({"jobs", "max"})
    ->Args({1, 8})
    ->Args({1, 30})
    ->Args({8, 8})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// What eight threads gain over one on this machine for work that shares nothing: each thread
// scrambles its own table, a slice of the same total. Virtual cores that share physical ones, or
// a clock that slows as more cores run, keep this below eight; no batch can beat it.
double SecondsForIndependentWork(int threads) {
  constexpr std::uint64_t kSteps = 100'000'000;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> running;
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([t, threads, &sums] {
      std::vector<std::uint32_t> table(1 << 16);
      std::uint64_t x = static_cast<std::uint64_t>(t) + 1;
      for (std::uint64_t i = 0; i < kSteps / static_cast<std::uint64_t>(threads); ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        table[(x >> 33) & 0xffff] += static_cast<std::uint32_t>(x);
      }
      sums[static_cast<std::size_t>(t)] = table[7];
    });
  }
  for (std::thread& thread : running) thread.join();
  benchmark::DoNotOptimize(sums.data());
  return Since(start);
}

// Eight jobs against one, paired run by run so both see the same machine. The machine's load
// (runnable threads of other programs, as the system counts them) is shown beside it, and the
// gain of eight threads of independent work measured in the same run ("machine ceiling"): eight
// jobs gain eight times only where eight cores are free and run at full speed together.
void BM_GenerateSpeedupOfEightJobs(benchmark::State& state) {
  double one = 0;
  double eight = 0;
  double ceilingOne = 0;
  double ceilingEight = 0;
  Tail tail;
  double load[1] = {0};
  if (::getloadavg(load, 1) != 1) load[0] = -1;
  for (auto _ : state) {
    const double a = SecondsForBatch(1);
    const double b = SecondsForBatch(8, &tail);
    if (a < 0 || b < 0) state.SkipWithError("a batch failed");
    one += a;
    eight += b;
    ceilingOne += SecondsForIndependentWork(1);
    ceilingEight += SecondsForIndependentWork(8);
  }
  state.counters["machine ceiling"] = ceilingOne / ceilingEight;
  state.counters["jobs1 levels/s"] = kLevels * static_cast<double>(state.iterations()) / one;
  state.counters["jobs8 levels/s"] = kLevels * static_cast<double>(state.iterations()) / eight;
  state.counters["speedup"] = one / eight;
  const double perRun = 1000 / static_cast<double>(state.iterations());
  state.counters["jobs8 tail ms"] = (tail.sync + tail.manifest) * perRun;
  state.counters["jobs8 sync ms"] = tail.sync * perRun;
  state.counters["jobs8 manifest ms"] = tail.manifest * perRun;
  state.counters["load before"] = load[0];
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_GenerateSpeedupOfEightJobs)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorrel::tools
