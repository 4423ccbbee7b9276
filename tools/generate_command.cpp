// quorrel-levels generate: cuts squares into pieces and writes level files, J jobs side by side,
// with a progress line on a terminal, a summary and DIR/manifest.json to make them again.

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "generator/puzzle_creator_worker.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"
#include "tools/command_registry.h"
#include "tools/generate_manifest.h"
#include "tools/generate_progress.h"

#ifndef QUORREL_VERSION
#define QUORREL_VERSION "0"
#endif

namespace quorrel::tools {
namespace {

// Failed levels in a row after which a job gives up: the settings are then hopeless.
constexpr int kMaxFailuresInRow = 25;

struct GenerateSettings {
  int levels = 0;
  int minShapes = 0;
  int maxShapes = 0;
  std::string prefix;
  std::string out;
  bool overwrite = false;
  std::optional<std::uint64_t> seed;
  int jobs = 1;
  bool quiet = false;
  bool remake = false;
  bool unique = false;
};

// One job of a run: its random stream and the names of the files it writes, in order.
struct JobPlan {
  int job = 0;
  std::vector<std::string> names;
};

struct RunPlan {
  std::uint64_t seed = 0;
  int levels = 0;
  int jobs = 1;
  int minShapes = 0;
  int maxShapes = 0;
  std::string prefix;
  std::vector<JobPlan> jobPlans;
  bool unique = false;  // draw again until a level has one solution only
};

// The manifest's record of how many ways a level's pieces fill its board; counting stops here.
constexpr std::int64_t kCountedSolutions = 1000;
// Search nodes the solver may spend on one level (about a second): levels of a hundred pieces and
// more can take it far longer, and making levels must not wait on it.
constexpr std::uint64_t kSolverBudget = 2'000'000;

struct SolvedLevel {
  std::int64_t solutions = 0;
  std::uint64_t effort = 0;
};

// A level is written only when the level check finds nothing wrong with it and every corner is on
// a whole grid point.
bool CheckGeneratedLevel(const std::string& text, std::string* error) {
  LevelCheckOptions rules;
  rules.requireClockwise = true;
  rules.requireWholeCorners = true;
  const std::vector<LevelProblem> problems = CheckLevelText(text, rules);
  if (problems.empty()) return true;
  *error = problems.front().ToString();
  return false;
}

// The check a job runs on each level it drew: the level check, then the solver, whose figures go
// into `solved` (in the order the job writes the levels) and, with `unique`, send a level with
// more than one solution back to be drawn again.
PuzzleCreatorWorker::LevelCheck SolvingCheck(bool unique, std::vector<SolvedLevel>& solved) {
  return [unique, &solved](const std::string& text, std::string* error) {
    if (!CheckGeneratedLevel(text, error)) return false;
    LevelData level(MakeTextResource("generated", text), "generated", 0);
    const SolveResult result =
        SolveLevel(level, SolveOptions{unique ? 2 : kCountedSolutions, kSolverBudget});
    if (unique && (result.solutions != 1 || result.gaveUp)) {
      *error = result.solutions > 1 ? std::string("has more than one solution")
               : result.gaveUp      ? Format("the solver gave up after {0} nodes", result.effort)
                                    : "the solver finds no solution";
      return false;
    }
    solved.push_back({result.gaveUp ? -1 : result.solutions, result.effort});
    return true;
  };
}

// File names come from the command line: they must stay inside the folder.
bool SafePrefix(const std::string& prefix) {
  return !prefix.empty() && prefix.find('/') == std::string::npos &&
         prefix.find('\\') == std::string::npos && prefix != "." && prefix != ".." &&
         prefix.find('\0') == std::string::npos;
}

bool FolderIsWritable(const std::string& folder, std::string& error) {
  if (!files::CreateFolders(folder, &error)) return false;
  const std::string probe = files::JoinPath(folder, ".quorrel-levels-write-test");
  if (!files::WriteText(probe, "", &error)) return false;
  files::Remove(probe);
  return true;
}

struct RunResult {
  std::vector<ManifestEntry> written;
  std::vector<std::string> failures;
  std::vector<std::string> jobErrors;
};

RunResult Run(const RunPlan& plan, const std::string& out, bool overwrite, bool showProgress) {
  std::vector<std::unique_ptr<PuzzleCreatorWorker>> workers;
  // Each job's own list, written only by its thread and read once it has stopped.
  std::vector<std::vector<SolvedLevel>> solved(plan.jobPlans.size());
  int total = 0;
  for (const JobPlan& job : plan.jobPlans) {
    const int count = static_cast<int>(job.names.size());
    total += count;
    auto worker = std::make_unique<PuzzleCreatorWorker>(
        count, plan.minShapes, plan.maxShapes, plan.prefix, out, overwrite,
        RandomSource(plan.seed, static_cast<std::uint32_t>(job.job)));
    worker->SetFileNames(job.names);
    worker->SetMaxFailuresInRow(kMaxFailuresInRow);
    worker->SetLevelCheck(SolvingCheck(plan.unique, solved[workers.size()]));
    workers.push_back(std::move(worker));
  }
  GenerateProgress progress(total, showProgress);
  for (std::size_t j = 0; j < workers.size(); ++j) {
    if (!plan.jobPlans[j].names.empty()) workers[j]->StartWorker();
  }
  auto done = [&] {
    int levels = 0;
    for (std::size_t j = 0; j < workers.size(); ++j) {
      levels += static_cast<int>(workers[j]->Progress() *
                                     static_cast<float>(plan.jobPlans[j].names.size()) +
                                 0.5f);
    }
    return levels;
  };
  for (;;) {
    bool running = false;
    for (std::size_t j = 0; j < workers.size(); ++j) {
      running = running || (!plan.jobPlans[j].names.empty() && !workers[j]->Stopped());
    }
    if (!running) break;
    progress.Update(done());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  RunResult result;
  for (std::size_t j = 0; j < workers.size(); ++j) {
    workers[j]->Join();
    for (const auto& level : workers[j]->Written()) {
      result.written.push_back({level.name + ".json", plan.seed, plan.jobPlans[j].job, level.index,
                                level.pieces, QUORREL_VERSION, plan.levels, plan.jobs,
                                plan.minShapes, plan.maxShapes, plan.prefix});
      ManifestEntry& entry = result.written.back();
      entry.unique = plan.unique;
      const auto k = static_cast<std::size_t>(level.index);
      if (k < solved[j].size()) {
        entry.solutions = solved[j][k].solutions;
        entry.effort = solved[j][k].effort;
      }
    }
    for (const auto& failure : workers[j]->Failures()) {
      result.failures.push_back(
          Format("job {0}: {1} pieces: {2}", plan.jobPlans[j].job, failure.pieces, failure.error));
    }
    const std::string error = workers[j]->Error();
    if (!error.empty()) {
      result.jobErrors.push_back(
          Format("job {0} ended: {1}", plan.jobPlans[j].job, error.substr(0, error.find('\n'))));
    }
  }
  progress.Finish(done());
  return result;
}

RunPlan PlanRun(const GenerateSettings& s, std::uint64_t seed) {
  RunPlan plan{seed, s.levels, s.jobs, s.minShapes, s.maxShapes, s.prefix, {}, s.unique};
  const auto names = PuzzleCreatorWorker::PlanFilenames(s.prefix, s.out, s.overwrite, s.levels);
  // Contiguous slices: job j writes its own names, so jobs never meet on a file.
  std::size_t next = 0;
  for (int j = 0; j < s.jobs; ++j) {
    const int count = s.levels / s.jobs + (j < s.levels % s.jobs ? 1 : 0);
    JobPlan job{j, {}};
    for (int k = 0; k < count; ++k) job.names.push_back(names[next++]);
    plan.jobPlans.push_back(std::move(job));
  }
  return plan;
}

// The runs recorded in the folder's manifest, each with the names its jobs wrote, in order.
bool PlanRemake(const std::string& out, std::vector<RunPlan>& plans, std::string& error) {
  std::vector<ManifestEntry> entries;
  if (!ReadManifest(out, entries, &error)) return false;
  if (entries.empty()) {
    error = "no manifest.json with files in " + out;
    return false;
  }
  using Key = std::tuple<std::uint64_t, int, int, int, int, std::string, bool>;
  std::vector<Key> order;
  std::map<Key, std::map<int, std::map<int, std::string>>> files;
  for (const ManifestEntry& e : entries) {
    const Key key{e.seed, e.levels, e.jobs, e.minShapes, e.maxShapes, e.prefix, e.unique};
    if (files.find(key) == files.end()) order.push_back(key);
    std::string name = e.file;
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    if (!SafePrefix(name)) {
      error = "the manifest names a file outside the folder: " + e.file;
      return false;
    }
    files[key][e.job][e.index] = name;
  }
  for (const Key& key : order) {
    RunPlan plan{std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key),
                 std::get<4>(key), std::get<5>(key), {}, std::get<6>(key)};
    for (const auto& [job, byIndex] : files[key]) {
      JobPlan jobPlan{job, {}};
      int expected = 0;
      for (const auto& [index, name] : byIndex) {
        if (index != expected++) {
          error = Format("the manifest misses level {0} of job {1} of seed {2}", expected - 1, job,
                         plan.seed);
          return false;
        }
        jobPlan.names.push_back(name);
      }
      plan.jobPlans.push_back(std::move(jobPlan));
    }
    plans.push_back(std::move(plan));
  }
  return true;
}

int RunGenerate(GenerateSettings s) {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  if (s.remake) {
    if (s.out.empty()) {
      std::cerr << "generate: --remake needs --out DIR\n";
      return kExitUsage;
    }
  } else {
    if (s.levels < 1 || s.minShapes < 2 || s.maxShapes < s.minShapes || s.jobs < 1) {
      std::cerr << "generate: need --levels >= 1, --min-shapes >= 2, --max-shapes >= --min-shapes, "
                   "--jobs >= 1\n";
      return kExitUsage;
    }
    if (!SafePrefix(s.prefix)) {
      std::cerr << "generate: --prefix must be a plain file name (no folders)\n";
      return kExitUsage;
    }
  }
  if (!FolderIsWritable(s.out, error)) {
    std::cerr << "generate: cannot write into " << s.out << ": " << error << '\n';
    return kExitUsage;
  }
  std::vector<RunPlan> plans;
  if (s.remake) {
    if (!PlanRemake(s.out, plans, error)) {
      std::cerr << "generate: " << error << '\n';
      return kExitUsage;
    }
    s.overwrite = true;
  } else {
    const std::uint64_t seed = s.seed ? *s.seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    s.jobs = std::min(s.jobs, s.levels);
    plans.push_back(PlanRun(s, seed));
  }
  const bool showProgress = !s.quiet && StandardErrorIsTerminal();
  int wanted = 0;
  int written = 0;
  std::vector<std::string> failures;
  std::vector<std::string> jobErrors;
  for (const RunPlan& plan : plans) {
    if (!s.quiet) std::cout << "seed " << plan.seed << '\n' << std::flush;
    for (const auto& job : plan.jobPlans) wanted += static_cast<int>(job.names.size());
    RunResult result = Run(plan, s.out, s.overwrite, showProgress);
    written += static_cast<int>(result.written.size());
    failures.insert(failures.end(), result.failures.begin(), result.failures.end());
    jobErrors.insert(jobErrors.end(), result.jobErrors.begin(), result.jobErrors.end());
    if (!UpdateManifest(s.out, result.written, &error)) {
      jobErrors.push_back("cannot write the manifest: " + error);
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  for (const std::string& f : failures) std::cout << "failed: " << f << '\n';
  for (const std::string& e : jobErrors) std::cout << "error: " << e << '\n';
  std::string seeds;
  for (const RunPlan& plan : plans) seeds += (seeds.empty() ? "" : ", ") + std::to_string(plan.seed);
  std::cout << Format("{0} of {1} levels written, {2} failed, in {3} s (seed {4})", written, wanted,
                      failures.size(), static_cast<long>(seconds * 100 + 0.5) / 100.0, seeds)
            << '\n';
  return written == wanted && jobErrors.empty() ? kExitOk : kExitProblems;
}

const RegisterCommand kGenerate{ToolCommand{
    "generate",
    "Cut squares into pieces and write level files (and DIR/manifest.json to make them again)",
    [](CLI::App& sub) -> std::function<int()> {
      auto s = std::make_shared<GenerateSettings>();
      auto seed = std::make_shared<std::uint64_t>(0);
      sub.add_option("--levels", s->levels, "number of level files to write");
      sub.add_option("--min-shapes", s->minShapes, "fewest pieces of a level (at least 2)");
      sub.add_option("--max-shapes", s->maxShapes, "most pieces of a level");
      sub.add_option("--prefix", s->prefix, "file name base: P, P_1, P_2, ...");
      sub.add_option("--out", s->out, "folder for the level files (made when missing)")->required();
      sub.add_flag("--overwrite", s->overwrite, "name files by the level counter, replacing old ones");
      auto* seedOption = sub.add_option("--seed", *seed, "seed of the random source (printed when drawn)");
      sub.add_option("--jobs", s->jobs, "jobs side by side (the same seed and jobs give the same levels)");
      sub.add_flag("--quiet", s->quiet, "no progress line and no seed line");
      sub.add_flag("--remake", s->remake, "make the files listed in DIR/manifest.json again");
      sub.add_flag("--unique", s->unique,
                   "draw a level again until its pieces fill the board in one way only");
      return [s, seed, seedOption] {
        if (seedOption->count() > 0) s->seed = *seed;
        return RunGenerate(*s);
      };
    }}};

}  // namespace
}  // namespace quorrel::tools
