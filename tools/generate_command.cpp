// quorrel-levels generate: cuts squares into pieces and writes level files, J jobs side by side,
// with a progress line on a terminal, a summary and DIR/manifest.json to make them again.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "generator/puzzle_creator_worker.h"
#include "platform/files.h"
#include "platform/format.h"
#include "tools/command_registry.h"
#include "tools/generate_manifest.h"
#include "tools/generate_progress.h"
#include "tools/generate_run.h"
#include "tools/generate_settings.h"

namespace quorrel::tools {
namespace {

struct GenerateSettings {
  RunSettings run;
  std::string out;
  bool overwrite = false;
  std::optional<std::uint64_t> seed;
  bool quiet = false;
  bool remake = false;
  bool resume = false;  // the levels of the manifest's runs not written yet
  bool jobsGiven = false;
  std::optional<std::uint64_t> timestamp;  // --timestamp, in milliseconds
};

// The levels' timestamp: --timestamp, else SOURCE_DATE_EPOCH (seconds, the reproducible-builds
// convention), else none (the time each level is made). An error for a SOURCE_DATE_EPOCH that is
// no whole number of seconds.
Result<void> LevelTimestamp(GenerateSettings& s) {
  if (s.timestamp) return {};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return {};
  const std::optional<std::uint64_t> seconds = ParseSeed(epoch);
  if (!seconds || *seconds > std::numeric_limits<std::uint64_t>::max() / 1000)
    return Error{Format("SOURCE_DATE_EPOCH \"{0}\" is not a whole number of seconds", epoch)};
  s.timestamp = *seconds * 1000;
  return {};
}

Result<void> FolderIsWritable(const std::string& folder) {
  const std::string probe = files::JoinPath(folder, ".quorrel-levels-write-test");
  QUORREL_TRY(files::CreateFolders(folder));
  QUORREL_TRY(files::WriteTextUnsynced(probe, ""));
  files::Remove(probe);
  return {};
}

RunPlan PlanRun(const GenerateSettings& s, std::uint64_t seed) {
  RunPlan plan{seed, s.run, {}, {}, {}};
  const int levels = s.run.levels;
  const auto names = PuzzleCreatorWorker::PlanFilenames(s.run.prefix, s.out, s.overwrite, levels);
  if (s.run.generatorVersion >= kLevelStreamsVersion) {
    for (int k = 0; k < levels; ++k) plan.levels.push_back({k, names[static_cast<std::size_t>(k)]});
    return plan;
  }
  // Version 1, contiguous slices: job j writes its own names, so jobs never meet on a file.
  std::size_t next = 0;
  for (int j = 0; j < s.run.jobs; ++j) {
    const int count = levels / s.run.jobs + (j < levels % s.run.jobs ? 1 : 0);
    JobPlan job{j, {}};
    for (int k = 0; k < count; ++k) job.names.push_back(names[next++]);
    plan.jobPlans.push_back(std::move(job));
  }
  return plan;
}

// The runs recorded in the folder's manifest, each with the names its jobs wrote, in order. The
// manifest is checked whole before this, so every setting is inside the command line's limits.
Result<std::vector<RunPlan>> PlanRemake(const std::string& out) {
  Result<std::vector<ManifestEntry>> read = ReadManifest(out);
  if (!read) return Error{read.error()};
  const std::vector<ManifestEntry>& entries = read.value();
  if (entries.empty()) return Error{"no manifest.json with files in " + out};
  std::vector<RunPlan> plans;
  using Key =
      std::tuple<std::uint64_t, int, int, int, int, std::string, int, bool, int, std::string>;
  std::vector<Key> order;
  std::map<Key, std::map<int, std::map<int, std::string>>> files;
  for (const ManifestEntry& e : entries) {
    const Key key{e.seed,   e.levels,     e.jobs,   e.minShapes,        e.maxShapes,
                  e.prefix, e.snapPasses, e.unique, e.generatorVersion, e.difficulty};
    if (files.find(key) == files.end()) order.push_back(key);
    files[key][e.job][e.index] = e.file.substr(0, e.file.size() - 5);  // without ".json"
  }
  for (const Key& key : order) {
    RunPlan plan{
        std::get<0>(key),
        {std::get<1>(key), std::get<2>(key), std::get<3>(key), std::get<4>(key), std::get<5>(key),
         std::get<6>(key), std::get<7>(key), std::get<8>(key), std::get<9>(key)},
        {},
        {},
        {}};
    if (plan.settings.generatorVersion >= kLevelStreamsVersion) {
      // Each level comes from its own stream: those listed are made, whatever became of others.
      for (const auto& [job, byIndex] : files[key]) {
        for (const auto& [index, name] : byIndex) plan.levels.push_back({index, name});
      }
      std::sort(plan.levels.begin(), plan.levels.end(),
                [](const LevelPlan& a, const LevelPlan& b) { return a.level < b.level; });
      for (std::size_t k = 1; k < plan.levels.size(); ++k) {
        if (plan.levels[k].level == plan.levels[k - 1].level) {
          return Error{Format("the manifest names level {0} of seed {1} twice",
                              plan.levels[k].level, plan.seed)};
        }
      }
      plans.push_back(std::move(plan));
      continue;
    }
    for (const auto& [job, byIndex] : files[key]) {
      JobPlan jobPlan{job, {}};
      int expected = 0;
      for (const auto& [index, name] : byIndex) {
        if (index != expected++) {
          return Error{Format("the manifest misses level {0} of job {1} of seed {2}", expected - 1,
                              job, plan.seed)};
        }
        jobPlan.names.push_back(name);
      }
      plan.jobPlans.push_back(std::move(jobPlan));
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

// The runs of the folder's manifest that did not write all their levels (an interrupted run, a
// job that gave up), each with the levels still missing under the first free names. Only runs of
// level streams resume: each level's stream is the seed's and its place in the run, so a level
// made now is the one the interrupted run would have made.
Result<std::vector<RunPlan>> PlanResume(const std::string& out) {
  Result<std::vector<ManifestEntry>> read = ReadManifest(out);
  if (!read) return Error{read.error()};
  const std::vector<ManifestEntry>& entries = read.value();
  if (entries.empty()) return Error{"no manifest.json with files in " + out + " to resume"};
  std::vector<RunPlan> plans;
  using Key =
      std::tuple<std::uint64_t, int, int, int, int, std::string, int, bool, int, std::string>;
  std::vector<Key> order;
  std::map<Key, std::set<int>> written;
  std::map<Key, int> jobsOf;
  for (const ManifestEntry& e : entries) {
    // With level streams the jobs make no difference to the levels: a run resumed with other
    // jobs is still the one run.
    const int jobs = e.generatorVersion >= kLevelStreamsVersion ? 0 : e.jobs;
    const Key key{e.seed,   e.levels,     jobs,     e.minShapes,        e.maxShapes,
                  e.prefix, e.snapPasses, e.unique, e.generatorVersion, e.difficulty};
    if (written.find(key) == written.end()) order.push_back(key);
    written[key].insert(e.index);
    jobsOf.emplace(key, e.jobs);
  }
  for (const Key& key : order) {
    const std::set<int>& done = written[key];
    RunPlan plan{
        std::get<0>(key),
        {std::get<1>(key), jobsOf[key], std::get<3>(key), std::get<4>(key), std::get<5>(key),
         std::get<6>(key), std::get<7>(key), std::get<8>(key), std::get<9>(key)},
        {},
        {},
        {}};
    const int levels = plan.settings.levels;
    if (static_cast<int>(done.size()) >= levels) continue;
    if (plan.settings.generatorVersion < kLevelStreamsVersion) {
      return Error{
          Format("the run of seed {0} was made by an older generate, whose levels depend on "
                 "its jobs; it cannot be resumed (make it again with --remake)",
                 plan.seed)};
    }
    const auto names = PuzzleCreatorWorker::PlanFilenames(plan.settings.prefix, out, false,
                                                          levels - static_cast<int>(done.size()));
    std::size_t next = 0;
    for (int level = 0; level < levels; ++level)
      if (done.count(level) == 0) plan.levels.push_back({level, names[next++]});
    plans.push_back(std::move(plan));
  }
  return plans;
}

// A new run with a seed the folder's manifest already used makes the same levels again.
void WarnOfSeedUsed(const std::vector<ManifestEntry>& entries, std::uint64_t seed,
                    const std::string& out) {
  for (const ManifestEntry& e : entries) {
    if (e.seed != seed) continue;
    std::cout << Format(
                     "warning: {0}/manifest.json already holds levels of seed {1}; the same "
                     "seed makes the same levels again (--resume finishes an interrupted run)",
                     out, seed)
              << '\n';
    return;
  }
}

// Set by Ctrl-C, the terminal closing or a plain kill while levels are being made: the jobs end
// after the level each is on and the manifest records what was written, so no level file is
// left that the folder's record does not name. The handlers are one-shot: a second signal ends
// the tool at once.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) {
  interrupted.store(true);
}

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int GenerateUsage(const std::string& problem) {
  std::cerr << "generate: " << problem << '\n';
  return kExitUsage;
}

int RunGenerate(GenerateSettings s) {
  const auto started = std::chrono::steady_clock::now();
  if (s.out.empty()) return GenerateUsage("--out must name a folder");
  if (Result<void> stamped = LevelTimestamp(s); !stamped) return GenerateUsage(stamped.error());
  if (!s.remake && !s.resume) {
    const SettingNames names{"--levels", "--jobs", "--min-shapes", "--max-shapes", "--prefix"};
    if (auto problem = SettingsProblem(s.run, names)) return GenerateUsage(*problem);
  }
  if (s.resume && s.jobsGiven && (s.run.jobs < 1 || s.run.jobs > kMaxJobsLimit))
    return GenerateUsage(Format("--jobs must be a whole number from 1 to {0}", kMaxJobsLimit));
  // Every check that can refuse the run comes before the first file is touched.
  const bool fromManifest = s.remake || s.resume;
  if (fromManifest && !files::Exists(s.out))
    return GenerateUsage("no manifest.json with files in " + s.out);
  if (Result<void> made = fromManifest ? Result<void>() : files::CreateFolders(s.out); !made)
    return GenerateUsage("cannot write into " + s.out + ": " + made.error());
  // Two runs into one folder would pick the same free names and each rewrite the manifest from
  // what it read at its start: one run at a time, for the planning as well as the writing.
  const files::FolderLock lock(s.out, files::FolderLock::On::FolderItself);
  if (lock.status() == files::FolderLock::Status::HeldElsewhere) {
    return GenerateUsage("another generate is writing into " + s.out + "; wait for it to end");
  }
  if (lock.status() == files::FolderLock::Status::Failed) {
    return GenerateUsage("cannot write into " + s.out + ": " + lock.error());
  }
  std::vector<RunPlan> plans;
  std::vector<ManifestEntry> earlier;
  if (s.remake) {
    Result<std::vector<RunPlan>> planned = PlanRemake(s.out);
    if (!planned) return GenerateUsage(planned.error());
    plans = std::move(planned).value();
    s.overwrite = true;
  } else if (s.resume) {
    Result<std::vector<RunPlan>> planned = PlanResume(s.out);
    if (!planned) return GenerateUsage(planned.error());
    plans = std::move(planned).value();
    if (plans.empty()) {
      std::cout << "nothing to resume: every run of " << s.out << "/manifest.json wrote all its "
                << "levels\n";
      return kExitOk;
    }
  } else {
    Result<std::vector<ManifestEntry>> read = ReadManifest(s.out);
    if (!read) return GenerateUsage(read.error());  // the run would end unable to record its levels
    earlier = std::move(read).value();
  }
  if (Result<void> writable = FolderIsWritable(s.out); !writable)
    return GenerateUsage("cannot write into " + s.out + ": " + writable.error());
  if (!fromManifest) {
    const std::uint64_t seed =
        s.seed ? *s.seed : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    s.run.jobs = std::min(s.run.jobs, s.run.levels);
    WarnOfSeedUsed(earlier, seed, s.out);
    plans.push_back(PlanRun(s, seed));
  }
  // A resumed run's levels are shared out among the jobs asked for now.
  if (s.resume && s.jobsGiven)
    for (RunPlan& plan : plans)
      plan.settings.jobs = std::min(s.run.jobs, static_cast<int>(plan.levels.size()));
  for (RunPlan& plan : plans) plan.timestampMilliseconds = s.timestamp;
  const bool showProgress = !s.quiet && StandardErrorIsTerminal();
  int wanted = 0;
  int written = 0;
  std::vector<std::string> redraws;
  std::vector<std::string> jobErrors;
  int failed = 0;  // levels a job gave up on (too many failures in a row)
  for (const RunPlan& plan : plans) {
    for (const auto& job : plan.jobPlans) wanted += static_cast<int>(job.names.size());
    wanted += static_cast<int>(plan.levels.size());
  }
  CatchInterrupts();
  for (const RunPlan& plan : plans) {
    if (interrupted.load()) break;
    if (!s.quiet) std::cout << "seed " << plan.seed << '\n' << std::flush;
    RunResult result = RunJobs(plan, s.out, s.overwrite, showProgress, &interrupted);
    written += static_cast<int>(result.written.size());
    redraws.insert(redraws.end(), result.redraws.begin(), result.redraws.end());
    jobErrors.insert(jobErrors.end(), result.jobErrors.begin(), result.jobErrors.end());
    failed += static_cast<int>(result.jobErrors.size());
    // The manifest names only files that a crash can no longer take away.
    if (Result<void> synced = files::SyncBatch(s.out); !synced) {
      jobErrors.push_back("cannot make the levels durable: " + synced.error());
    } else if (Result<void> recorded = UpdateManifest(s.out, result.written); !recorded) {
      jobErrors.push_back("cannot write the manifest: " + recorded.error());
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!s.quiet) {
    for (const std::string& r : redraws) std::cout << "redrawn: " << r << '\n';
  }
  for (const std::string& e : jobErrors) std::cout << "error: " << e << '\n';
  std::string seeds;
  for (const RunPlan& plan : plans)
    seeds += (seeds.empty() ? "" : ", ") + std::to_string(plan.seed);
  if (interrupted.load()) {
    std::cout << "interrupted: the levels written so far are whole and in the manifest\n";
  }
  failed = std::min(failed, wanted - written);
  std::cout << Format(
                   "{0} of {1} levels written, {2} redrawn, {3} failed, {4} not attempted, in {5} "
                   "s (seed {6})",
                   written, wanted, redraws.size(), failed, wanted - written - failed,
                   static_cast<long>(seconds * 100 + 0.5) / 100.0, seeds)
            << '\n';
  return written == wanted && jobErrors.empty() && !interrupted.load() ? kExitOk : kExitProblems;
}

const RegisterCommand kGenerate{ToolCommand{
    "generate",
    "Cut squares into pieces and write level files (and DIR/manifest.json to make them again)",
    [](CLI::App& sub) -> std::function<int()> {
      auto s = std::make_shared<GenerateSettings>();
      auto seedText = std::make_shared<std::string>();
      auto timestampText = std::make_shared<std::string>();
      constexpr const char* kNeeded = " (required, unless --remake or --resume)";
      auto* levels = sub.add_option(
          "--levels", s->run.levels,
          Format("number of level files to write, 1 to {0}{1}", kMaxLevelsLimit, kNeeded));
      auto* minShapes = sub.add_option("--min-shapes", s->run.minShapes,
                                       Format("fewest pieces of a level, {0} to {1}{2}",
                                              kMinShapesLimit, kMaxShapesLimit, kNeeded));
      auto* maxShapes = sub.add_option(
          "--max-shapes", s->run.maxShapes,
          Format("most pieces of a level, --min-shapes to {0}{1}", kMaxShapesLimit, kNeeded));
      auto* prefix = sub.add_option("--prefix", s->run.prefix,
                                    std::string("file name base: P, P_1, P_2, ...") + kNeeded);
      sub.add_option("--out", s->out, "folder for the level files (made when missing)")->required();
      auto* overwrite = sub.add_flag("--overwrite", s->overwrite,
                                     "name files by the level counter, replacing old ones");
      auto* seed = sub.add_option(
          "--seed", *seedText,
          "seed of the random source, 0 to 2^64-1 (drawn and printed when not given)");
      auto* jobs = sub.add_option(
          "--jobs", s->run.jobs,
          Format("jobs side by side, 1 to {0} (the same seed and jobs give the same levels)",
                 kMaxJobsLimit));
      sub.add_flag("--quiet", s->quiet, "no progress line, no seed line, no redraw lines");
      auto* timestamp = sub.add_option(
          "--timestamp", *timestampText,
          "the levels' \"timestamp\", milliseconds since 1970 (default: SOURCE_DATE_EPOCH "
          "seconds when set, else the time each level is made)");
      auto* remake = sub.add_flag("--remake", s->remake,
                                  "make the files listed in DIR/manifest.json again, with the "
                                  "settings the manifest records");
      auto* resume = sub.add_flag("--resume", s->resume,
                                  "make the levels DIR/manifest.json's runs did not write yet (an "
                                  "interrupted run), from the same seeds");
      auto* difficulty =
          sub.add_option("--difficulty", s->run.difficulty,
                         "easy, medium or hard: draw a level again until the solver's effort "
                         "per piece is of it (easy at most 2.5 nodes a piece, medium up to 6, "
                         "hard above)")
              ->check(CLI::IsMember(kDifficulties));
      auto* unique =
          sub.add_flag("--unique", s->run.unique,
                       "draw a level again until its pieces fill the board in one way only");
      for (CLI::Option* option :
           {levels, minShapes, maxShapes, prefix, overwrite, seed, jobs, unique, difficulty}) {
        remake->excludes(option);
        if (option != jobs) resume->excludes(option);
      }
      remake->excludes(resume);
      return [s, seedText, seed, timestampText, timestamp, levels, minShapes, maxShapes, prefix,
              jobs] {
        s->jobsGiven = jobs->count() > 0;
        if (!s->remake && !s->resume) {
          for (const CLI::Option* option : {levels, minShapes, maxShapes, prefix}) {
            if (option->count() == 0)
              return GenerateUsage(option->get_name() + " is required (or --remake, --resume)");
          }
        }
        if (seed->count() > 0) {
          s->seed = ParseSeed(*seedText);
          if (!s->seed) return GenerateUsage("--seed must be " + SeedLimitsText());
        }
        if (timestamp->count() > 0) {
          s->timestamp = ParseSeed(*timestampText);
          if (!s->timestamp) return GenerateUsage("--timestamp must be " + SeedLimitsText());
        }
        return RunGenerate(*s);
      };
    }}};

}  // namespace
}  // namespace quorrel::tools
