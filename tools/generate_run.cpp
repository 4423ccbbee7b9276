#include "tools/generate_run.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "generator/puzzle_creator_worker.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/resources.h"
#include "platform/version.h"
#include "puzzle/level_solver.h"
#include "tools/generate_progress.h"

namespace quorrel::tools {
namespace {

// Failed levels in a row after which a job gives up: the settings are then hopeless.
constexpr int kMaxFailuresInRow = 25;

// The manifest's record of how many ways a level's pieces fill its board; counting stops here.
constexpr std::int64_t kCountedSolutions = 1000;
// Search nodes the solver may spend on one level (about a second): levels of a hundred pieces and
// more can take it far longer, and making levels must not wait on it.
constexpr std::uint64_t kSolverBudget = 2'000'000;

struct SolvedLevel {
  std::int64_t solutions = 0;  // -1: the solver gave up
  std::uint64_t effort = 0;
};

// The job has checked the level (the level check, run by the job itself); the solver's figures
// go into `solved`, in the order the job writes the levels, and with `unique` a level with more
// than one solution is drawn again.
PuzzleCreatorWorker::LevelCheck SolvingCheck(bool unique, std::vector<SolvedLevel>& solved) {
  return [unique, &solved](const std::string& text, const JsonParseResult& parsed,
                           std::string* error) {
    LevelData level(MakeTextResource("generated", text), "generated", 0);
    level.ReadParsedLevelFile(parsed);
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

// Counts the jobs still running; each job's end wakes the waiting thread.
class JobsLeft {
 public:
  explicit JobsLeft(int count) : left_(count) {}
  void OneEnded() {
    {
      std::lock_guard lock(mutex_);
      --left_;
    }
    ended_.notify_one();
  }
  // True once none is left; waits at most `most` for that.
  bool WaitFor(std::chrono::milliseconds most) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, most, [&] { return left_ == 0; });
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return left_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  int left_;
};

}  // namespace

RunResult RunJobs(const RunPlan& plan, const std::string& out, bool overwrite, bool showProgress,
                  const std::atomic<bool>* stop) {
  const RunSettings& s = plan.settings;
  int total = 0;
  int running = 0;
  for (const JobPlan& job : plan.jobPlans) {
    total += static_cast<int>(job.names.size());
    running += job.names.empty() ? 0 : 1;
  }
  // Made before the workers, so it outlives every stop callback that counts on it.
  JobsLeft left(running);
  // Each job's own list, written only by its thread and read once it has stopped.
  std::vector<std::vector<SolvedLevel>> solved(plan.jobPlans.size());
  std::vector<std::unique_ptr<PuzzleCreatorWorker>> workers;
  for (const JobPlan& job : plan.jobPlans) {
    auto worker = std::make_unique<PuzzleCreatorWorker>(
        static_cast<int>(job.names.size()), s.minShapes, s.maxShapes, s.prefix, out, overwrite,
        RandomSource(plan.seed, static_cast<std::uint32_t>(job.job)));
    worker->SetFileNames(job.names);
    worker->SetMaxFailuresInRow(kMaxFailuresInRow);
    worker->SetWholeCellsOnly(true);
    worker->SetSnapPasses(s.snapPasses);
    if (const auto stamp = plan.timestampMilliseconds)
      worker->SetClock([at = static_cast<double>(*stamp)] { return at; });
    worker->SetLevelCheck(SolvingCheck(s.unique, solved[workers.size()]));
    worker->OnStopped = [&left] { left.OneEnded(); };
    workers.push_back(std::move(worker));
  }
  GenerateProgress progress(total, showProgress);
  for (std::size_t j = 0; j < workers.size(); ++j) {
    if (!plan.jobPlans[j].names.empty()) workers[j]->StartWorker();
  }
  auto done = [&] {
    int levels = 0;
    for (std::size_t j = 0; j < workers.size(); ++j) {
      levels += static_cast<int>(
          workers[j]->Progress() * static_cast<float>(plan.jobPlans[j].names.size()) + 0.5f);
    }
    return levels;
  };
  // While the jobs run, this thread has nothing else to do: it writes out what they have written
  // so far (the jobs' own threads keep cutting puzzles), so the one sync at the end that makes
  // the batch durable has only the last stretch left. The progress line is redrawn meanwhile
  // (at most ten times a second); the last job's end wakes the thread at once.
  bool stopped = false;
  while (!left.WaitFor(std::chrono::milliseconds(25))) {
    if (stop != nullptr && !stopped && stop->load()) {
      stopped = true;
      for (auto& worker : workers) worker->Stop();
    }
    files::SyncBatch(out);
    progress.Update(done());
  }
  RunResult result;
  for (std::size_t j = 0; j < workers.size(); ++j) {
    workers[j]->Join();
    const int job = plan.jobPlans[j].job;
    for (const auto& level : workers[j]->Written()) {
      result.written.push_back({level.name + ".json", plan.seed, job, level.index, level.pieces,
                                std::string(ProjectVersion()), s.levels, s.jobs, s.minShapes,
                                s.maxShapes, s.prefix, s.snapPasses});
      ManifestEntry& entry = result.written.back();
      entry.unique = s.unique;
      if (const auto k = static_cast<std::size_t>(level.index); k < solved[j].size()) {
        entry.solutions = solved[j][k].solutions;
        entry.effort = solved[j][k].effort;
      }
    }
    for (const auto& failure : workers[j]->Failures()) {
      result.redraws.push_back(
          Format("job {0}: {1} pieces: {2}", job, failure.pieces, failure.error));
    }
    const std::string error = workers[j]->Error();
    if (!error.empty()) {
      result.jobErrors.push_back(
          Format("job {0} ended: {1}", job, error.substr(0, error.find('\n'))));
    }
  }
  progress.Finish(done());
  return result;
}

}  // namespace quorrel::tools
