#pragma once
// One generate run: its jobs side by side, watched from the calling thread until the last one
// ends. With level streams the jobs take the levels from one counter, each level drawn from its
// own random stream; in runs of version 1 each job has its stream and its own names.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/generate_manifest.h"
#include "tools/generate_settings.h"

namespace quorrel::tools {

// One job of a run: its random stream and the names of the files it writes, in order.
struct JobPlan {
  int job = 0;
  std::vector<std::string> names;
};

// With level streams: a level of the run and the name it is written as.
struct LevelPlan {
  int level = 0;
  std::string name;
};

struct RunPlan {
  std::uint64_t seed = 0;
  RunSettings settings;
  std::vector<JobPlan> jobPlans;  // version 1: each job's own names
  // The "timestamp" every level of the run carries (milliseconds since 1970), so that one seed
  // gives the same bytes on every run and machine; none: the time each level is made.
  std::optional<std::uint64_t> timestampMilliseconds;
  std::vector<LevelPlan> levels;  // level streams: the levels, handed to the jobs in turn
};

struct RunResult {
  std::vector<ManifestEntry> written;
  std::vector<std::string> redraws;    // levels drawn again because one failed its checks
  std::vector<std::string> jobErrors;  // why a job ended before writing all its levels
};

// Runs every job of the plan into `out` and returns once all have ended. The level files are
// written atomically but left for the caller to make durable, once for the whole batch. Once
// `stop` is set (from a signal handler, say) each job ends after the level it is making, and the
// result holds what was written until then.
RunResult RunJobs(const RunPlan& plan, const std::string& out, bool overwrite, bool showProgress,
                  const std::atomic<bool>* stop = nullptr);

}  // namespace quorrel::tools
