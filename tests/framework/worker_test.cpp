#include "worker/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/engine.h"
#include "engine/scene.h"
#include "framework/worker_behaviour.h"

namespace quorrel {
namespace {

// Fails on a chosen step, stops itself after a number of steps, or stops in Begin.
class CountingWorker : public Worker {
 public:
  int failOnStep = -1;
  int stopAfter = 1000000;
  bool stopInBegin = false;
  std::atomic<int> steps{0};
  std::atomic<bool> begun{false};
  std::atomic<int> stoppedCalls{0};
  std::thread::id stoppedOn;

  CountingWorker() {
    OnStopped = [this] {
      stoppedOn = std::this_thread::get_id();
      ++stoppedCalls;
    };
  }

 protected:
  void Begin() override {
    begun = true;
    if (stopInBegin) Stop();
  }
  void DoWork() override {
    const int step = ++steps;
    SetProgress(static_cast<float>(step) / static_cast<float>(stopAfter));
    if (step == failOnStep) throw std::runtime_error("step three broke");
    if (step >= stopAfter) Stop();
  }
};

// The sanitizers see the race at its full count of rounds; a plain build keeps to a tenth.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

void WaitForStop(const Worker& worker) {
  for (int i = 0; i < 5000 && !worker.Stopped(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Worker, StopInBeginRunsNoStepButStillEnds) {
  CountingWorker worker;
  worker.stopInBegin = true;
  worker.StartWorker();
  WaitForStop(worker);
  worker.Join();
  EXPECT_TRUE(worker.begun);
  EXPECT_EQ(worker.steps, 0);
  EXPECT_TRUE(worker.Stopped());
  EXPECT_EQ(worker.stoppedCalls, 1);
  EXPECT_NE(worker.stoppedOn, std::this_thread::get_id()) << "OnStopped runs on the worker thread";
}

TEST(Worker, AFailingStepEndsTheJobWithMessageAndStackTrace) {
  CountingWorker worker;
  worker.failOnStep = 3;
  worker.StartWorker();
  WaitForStop(worker);
  worker.Join();
  EXPECT_EQ(worker.steps, 3);
  EXPECT_TRUE(worker.Stopped());
  const std::string error = worker.Error();
  ASSERT_EQ(error.rfind("step three broke\n", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("step three broke\n").size()) << "a stack trace follows";
  EXPECT_EQ(worker.stoppedCalls, 1);
}

TEST(Worker, ProgressIsReadableWhileItRuns) {
  CountingWorker worker;
  worker.stopAfter = 200000;
  worker.StartWorker();
  float last = 0;
  while (!worker.Stopped()) {
    const float now = worker.Progress();
    EXPECT_GE(now, last);
    last = now;
  }
  worker.Join();
  EXPECT_FLOAT_EQ(worker.Progress(), 1.0f);
  EXPECT_TRUE(worker.Error().empty());
}

TEST(Worker, MayBeReleasedFromItsOwnThreadWhenItStops) {
  auto owner =
      std::make_shared<std::shared_ptr<CountingWorker>>(std::make_shared<CountingWorker>());
  std::atomic<bool> released{false};
  CountingWorker& worker = **owner;
  worker.stopInBegin = true;
  worker.OnStopped = [owner, &released] {
    owner->reset();  // the last reference goes on the worker's own thread
    released = true;
  };
  worker.StartWorker();
  for (int i = 0; i < 5000 && !released; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(released);
  EXPECT_EQ(*owner, nullptr);
}

// A worker whose job ends at once and whose stop callback drops the last reference is freed on
// its own thread, racing the starting thread that is still handing the thread over. Many rounds
// give the race its chances; run under AddressSanitizer and ThreadSanitizer it shows any access
// to a freed worker.
TEST(Worker, StartAndReleaseFromItsOwnThreadManyTimes) {
  constexpr int kRounds = kUnderSanitizer ? 50000 : 5000;
  for (int round = 0; round < kRounds; ++round) {
    auto owner =
        std::make_shared<std::shared_ptr<CountingWorker>>(std::make_shared<CountingWorker>());
    auto released = std::make_shared<std::atomic<bool>>(false);
    CountingWorker& worker = **owner;
    worker.stopInBegin = true;
    worker.OnStopped = [owner, released] {
      owner->reset();
      released->store(true);
      released->notify_one();
    };
    worker.StartWorker();
    released->wait(false);
    ASSERT_EQ(*owner, nullptr) << "round " << round;
  }
}

TEST(WorkerBehaviour, HandsTheFinishedWorkerToTheCallbackAndRemovesItsObject) {
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  auto worker = std::make_shared<CountingWorker>();
  worker->stopAfter = 5;
  Worker* finished = nullptr;
  WorkerBehaviour::StartWorker(worker, [&](Worker& w) { finished = &w; });
  ASSERT_NE(scene.Find("worker"), nullptr);
  WaitForStop(*worker);
  EXPECT_EQ(finished, nullptr) << "the callback waits for the main thread's frame";
  engine.Frame(0.016f);
  EXPECT_EQ(finished, worker.get());
  engine.Frame(0.016f);
  EXPECT_EQ(scene.Find("worker"), nullptr);
}

}  // namespace
}  // namespace quorrel
