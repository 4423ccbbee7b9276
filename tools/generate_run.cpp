#include "tools/generate_run.h"

#include <algorithm>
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
// With a difficulty most levels drawn are of another one (a hard level of few pieces is rare), so
// a job keeps drawing far longer before it calls the settings hopeless.
constexpr int kMaxFailuresInRowForADifficulty = 400;

struct SolvedLevel {
  std::int64_t solutions = 0;  // -1: the solver gave up
  std::uint64_t effort = 0;
};

// The job has checked the level (the level check, run by the job itself); the solver's figures
// go into `solved`, in the order the job writes the levels, and with `unique` a level with more
// than one solution is drawn again.
PuzzleCreatorWorker::LevelCheck SolvingCheck(bool unique, const std::string& difficulty,
                                             std::vector<SolvedLevel>& solved) {
  const std::optional<DifficultyRange> range = DifficultyOf(difficulty);
  return [unique, range, difficulty, &solved](const std::string&,
                                              LevelData& level) -> Result<void> {
    const SolveResult result =
        SolveLevel(level, SolveOptions{kCountedSolutions, kSolverBudget}).ValueOr({});
    if (unique && (result.solutions != 1 || result.gaveUp)) {
      return Error{result.solutions > 1 ? std::string("has more than one solution")
                   : result.gaveUp ? Format("the solver gave up after {0} nodes", result.effort)
                                   : "the solver finds no solution"};
    }
    if (range) {
      // A search that gave up counts as the hardest.
      const double pieces = std::max<double>(1, static_cast<double>(level.PolygonDatas().size()));
      const double perPiece = result.gaveUp ? 1e18 : static_cast<double>(result.effort) / pieces;
      if (perPiece <= range->moreThan || (range->atMost > 0 && perPiece > range->atMost)) {
        return Error{Format("effort {0} a piece is not {1}", ShortestText(perPiece), difficulty)};
      }
    }
    solved.push_back({result.gaveUp ? -1 : result.solutions, result.effort});
    return {};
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
  const bool levelStreams = s.generatorVersion >= kLevelStreamsVersion;
  // Level streams: every job may make any level, so each knows every name by level index.
  std::vector<std::string> namesByLevel;
  int jobCount = static_cast<int>(plan.jobPlans.size());
  if (levelStreams) {
    for (const LevelPlan& level : plan.levels) {
      if (namesByLevel.size() <= static_cast<std::size_t>(level.level))
        namesByLevel.resize(static_cast<std::size_t>(level.level) + 1);
      namesByLevel[static_cast<std::size_t>(level.level)] = level.name;
    }
    jobCount = std::max(1, std::min(s.jobs, static_cast<int>(plan.levels.size())));
  }
  int total = 0;
  int running = 0;
  std::vector<int> jobLevels;  // levels each job makes, or at most makes
  for (int j = 0; j < jobCount; ++j) {
    const int count =
        levelStreams ? static_cast<int>(plan.levels.size())
                     : static_cast<int>(plan.jobPlans[static_cast<std::size_t>(j)].names.size());
    jobLevels.push_back(count);
    total += levelStreams ? (j == 0 ? count : 0) : count;
    running += count == 0 ? 0 : 1;
  }
  // Made before the workers, so it outlives every stop callback that counts on it.
  JobsLeft left(running);
  std::atomic<std::size_t> nextLevel{0};
  // Each job's own list, written only by its thread and read once it has stopped.
  std::vector<std::vector<SolvedLevel>> solved(static_cast<std::size_t>(jobCount));
  std::vector<std::unique_ptr<PuzzleCreatorWorker>> workers;
  for (int j = 0; j < jobCount; ++j) {
    const int job = levelStreams ? j : plan.jobPlans[static_cast<std::size_t>(j)].job;
    auto worker = std::make_unique<PuzzleCreatorWorker>(
        jobLevels[static_cast<std::size_t>(j)], s.minShapes, s.maxShapes, s.prefix, out, overwrite,
        RandomSource(plan.seed, static_cast<std::uint32_t>(job)));
    if (levelStreams) {
      worker->SetFileNames(namesByLevel);
      worker->SetLevelStreams(plan.seed, [&plan, &nextLevel] {
        const std::size_t k = nextLevel.fetch_add(1);
        return k < plan.levels.size() ? plan.levels[k].level : -1;
      });
    } else {
      worker->SetFileNames(plan.jobPlans[static_cast<std::size_t>(j)].names);
    }
    if (const auto stamp = plan.timestampMilliseconds)
      worker->SetClock([at = static_cast<double>(*stamp)] { return at; });
    worker->SetMaxFailuresInRow(s.difficulty.empty() ? kMaxFailuresInRow
                                                     : kMaxFailuresInRowForADifficulty);
    worker->SetWholeCellsOnly(true);
    worker->SetSnapPasses(s.snapPasses);
    worker->SetSnapRules(SnapRulesOf(s.generatorVersion));
    worker->SetLevelCheck(SolvingCheck(s.unique, s.difficulty, solved[workers.size()]));
    worker->OnStopped = [&left] { left.OneEnded(); };
    workers.push_back(std::move(worker));
  }
  GenerateProgress progress(total, showProgress);
  for (std::size_t j = 0; j < workers.size(); ++j) {
    if (jobLevels[j] > 0) workers[j]->StartWorker();
  }
  auto done = [&] {
    int levels = 0;
    for (std::size_t j = 0; j < workers.size(); ++j) {
      levels += static_cast<int>(workers[j]->Progress() * static_cast<float>(jobLevels[j]) + 0.5f);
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
    (void)files::SyncBatch(out);  // early durability only; the run's end syncs and reports
    progress.Update(done());
  }
  RunResult result;
  for (std::size_t j = 0; j < workers.size(); ++j) {
    workers[j]->Join();
    const int job = levelStreams ? 0 : plan.jobPlans[j].job;
    for (const auto& level : workers[j]->Written()) {
      // With level streams the entry names the level's place in the run; the job that made it
      // does not matter.
      result.written.push_back({level.name + ".json", plan.seed, job,
                                levelStreams ? level.level : level.index, level.pieces,
                                std::string(ProjectVersion()), s.levels, s.jobs, s.minShapes,
                                s.maxShapes, s.prefix, s.snapPasses});
      ManifestEntry& entry = result.written.back();
      entry.unique = s.unique;
      entry.difficulty = s.difficulty;
      entry.generatorVersion = s.generatorVersion;
      if (const auto k = static_cast<std::size_t>(level.index); k < solved[j].size()) {
        entry.solutions = solved[j][k].solutions;
        entry.effort = solved[j][k].effort;
        entry.countedTo = kCountedSolutions;
      }
    }
    for (const auto& failure : workers[j]->Failures()) {
      result.redraws.push_back(Format("job {0}: {1} pieces: {2}",
                                      levelStreams ? static_cast<int>(j) : job, failure.pieces,
                                      failure.error));
    }
    const std::string error = workers[j]->Error();
    if (!error.empty()) {
      result.jobErrors.push_back(Format("job {0} ended: {1}",
                                        levelStreams ? static_cast<int>(j) : job,
                                        error.substr(0, error.find('\n'))));
    }
  }
  // In the order of the run, whichever job made each level.
  std::stable_sort(result.written.begin(), result.written.end(),
                   [](const ManifestEntry& a, const ManifestEntry& b) {
                     return a.job < b.job || (a.job == b.job && a.index < b.index);
                   });
  progress.Finish(done());
  return result;
}

}  // namespace quorrel::tools
