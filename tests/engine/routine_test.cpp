/*
 * Checks coroutines owned by a Behaviour: when they start, what resumes them, what stops them and
 * which wake-up time they ask the engine for. Most routines append words to a trace, so the order
 * and the moment of each resumption can be compared after a known number of frames. Time moves
 * only through Engine::Frame and Engine::Step, which makes the waits repeatable without sleeping.
 * The last two tests read wakeWithin after a frame, which says in real seconds how long the loop
 * may sleep.
 */
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace quorrel {
namespace {

class Host : public Behaviour {};

// The members depend on each other in declaration order: the scene comes from the engine and the
// host from the scene. The routines keep references to the trace, so it has to outlive their last
// resumption.
struct Fixture : ::testing::Test {
  Engine engine;
  Scene& scene = engine.LoadEmptyScene();
  Host& host = scene.CreateObject("host").AddComponent<Host>();
  std::vector<std::string> trace;
};

// The part before the first co_await runs inside StartCoroutine. The trace is held by reference in
// the coroutine frame, while the seconds are copied into it.
Routine WaitGame(std::vector<std::string>& trace, float seconds) {
  trace.push_back("begin");
  co_await WaitForSeconds{seconds};
  trace.push_back("end");
}

Routine WaitReal(std::vector<std::string>& trace, float seconds) {
  co_await WaitForSecondsRealtime{seconds};
  trace.push_back("real");
}

TEST_F(Fixture, RoutineRunsToItsFirstWaitWhenStarted) {
  host.StartCoroutine(WaitGame(trace, 1.0f));
  EXPECT_EQ(trace, (std::vector<std::string>{"begin"}));
  engine.Step(9, 0.1f);  // 0.9 s
  EXPECT_EQ(trace.size(), 1u);
  // Two steps bring the total to 1.1 s, clear of the 1 s limit, so rounding in the sum of 0.1 s
  // steps cannot decide the result.
  engine.Step(2, 0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(host.RunningRoutineCount(), 0u);
}

TEST_F(Fixture, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsDoNot) {
  host.StartCoroutine(WaitGame(trace, 0.5f));
  host.StartCoroutine(WaitReal(trace, 0.5f));
  engine.clock().SetTimeScale(0);
  // Ten real seconds pass but no game time, so the real wait ends while the game wait keeps its
  // full 0.5 s.
  engine.Step(100, 0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "real"}));
  engine.clock().SetTimeScale(1);
  engine.Step(6, 0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "real", "end"}));
}

Routine Frames(std::vector<std::string>& trace, bool& flag) {
  co_await NextFrame{};
  trace.push_back("next");
  // The flag is captured by reference and must outlive the routine, because the condition is asked
  // again on later frames.
  co_await WaitUntil{[&flag] { return flag; }};
  trace.push_back("until");
}

TEST_F(Fixture, NextFrameAndWaitUntil) {
  bool flag = false;
  host.StartCoroutine(Frames(trace, flag));
  EXPECT_TRUE(trace.empty());
  engine.Frame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"next"}));
  engine.Step(5, 0.1f);
  EXPECT_EQ(trace.size(), 1u);
  // Setting the flag resumes nothing by itself; the next frame finds the condition true.
  flag = true;
  engine.Frame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"next", "until"}));
}

// The future is taken by value, so the coroutine frame keeps its own copy after the caller's
// temporary is gone. A failure arrives as an ordinary Result, not as an exception.
Routine AwaitResult(std::vector<std::string>& trace, Future<Result<int>> future) {
  const Result<int> result = co_await future;
  trace.push_back(result ? "got " + std::to_string(result.value()) : "failed: " + result.error());
}

TEST_F(Fixture, AwaitsAnAsynchronousResultCompletedFromAnotherThread) {
  struct Case {
    Result<int> outcome;
    std::string expected;
  };
  const Case cases[] = {{7, "got 7"}, {Error{"no network"}, "failed: no network"}};
  for (const Case& c : cases) {
    trace.clear();
    Promise<Result<int>> promise(engine.mainThread());
    host.StartCoroutine(AwaitResult(trace, promise.GetFuture()));
    engine.Step(3, 0.1f);
    EXPECT_TRUE(trace.empty());
    std::thread io([&] { promise.Set(c.outcome); });
    // Joining first proves that Set has finished, so an empty trace means delivery waits for a
    // frame and not that the thread was slow. It also keeps the captured references valid.
    io.join();
    EXPECT_TRUE(trace.empty()) << "the value waits for the main thread";
    engine.Frame(0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{c.expected}));
  }
}

TEST_F(Fixture, AnAlreadyCompleteFutureIsAwaitedWithoutWaitingAgain) {
  Future<Result<int>> ready = MakeReadyFuture(engine.mainThread(), Result<int>(3));
  // Even a ready value is delivered through the main thread's frame. After that, co_await does not
  // suspend, and the trace is filled before StartCoroutine returns.
  engine.Frame(0.1f);  // delivered
  host.StartCoroutine(AwaitResult(trace, ready));
  EXPECT_EQ(trace, (std::vector<std::string>{"got 3"}));
}

TEST_F(Fixture, ARoutineStoppedWhileAwaitingIsNotResumedByTheLateResult) {
  Promise<Result<int>> promise(engine.mainThread());
  const auto id = host.StartCoroutine(AwaitResult(trace, promise.GetFuture()));
  host.StopCoroutine(id);
  // The promise is completed after its waiter is gone; the two frames give a late delivery the
  // chance to do harm.
  promise.Set(5);
  engine.Step(2, 0.1f);
  EXPECT_TRUE(trace.empty());
}

Routine Parent(std::vector<std::string>& trace) {
  trace.push_back("parent");
  // Awaiting a routine runs it in place up to its first wait, so "begin" is already there when
  // StartCoroutine returns.
  co_await WaitGame(trace, 0.2f);
  trace.push_back("parent done");
}

TEST_F(Fixture, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  host.StartCoroutine(Parent(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"parent", "begin"}));
  engine.Step(3, 0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"parent", "begin", "end", "parent done"}));
}

TEST_F(Fixture, RoutinesStopWithTheirOwner) {
  const auto id = host.StartCoroutine(WaitGame(trace, 1.0f));
  host.StartCoroutine(WaitGame(trace, 1.0f));
  host.StopCoroutine(id);
  EXPECT_EQ(host.RunningRoutineCount(), 1u);
  // Deactivation drops the routine for good: activating the object again does not bring it back,
  // or an "end" would show up in the trace below.
  host.gameObject().SetActive(false);
  EXPECT_EQ(host.RunningRoutineCount(), 0u) << "deactivation stops routines";
  host.gameObject().SetActive(true);
  host.StartCoroutine(WaitGame(trace, 1.0f));
  scene.Destroy(host.gameObject());
  // Two seconds are twice the wait, so a surviving routine would have written "end". The three
  // "begin" entries come from the three starts.
  engine.Step(20, 0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "begin", "begin"}));
}

Routine StopsItself(Behaviour& owner, std::vector<std::string>& trace) {
  co_await NextFrame{};
  owner.StopAllCoroutines();
  trace.push_back("after stop");  // runs: the frame is destroyed only once it suspends
  co_await NextFrame{};
  trace.push_back("never");
}

TEST_F(Fixture, ARoutineMayStopItself) {
  host.StartCoroutine(StopsItself(host, trace));
  // The first frame runs up to the second co_await, where the stop takes hold; the other two would
  // reach "never" if it did not.
  engine.Step(3, 0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"after stop"}));
  EXPECT_EQ(host.RunningRoutineCount(), 0u);
}

TEST_F(Fixture, DelayedCallsRunInGameTime) {
  host.Invoke([&] { trace.push_back("called"); }, 0.25f);
  engine.clock().SetTimeScale(0);
  engine.Step(10, 0.1f);
  EXPECT_TRUE(trace.empty());
  engine.clock().SetTimeScale(1);
  // 0.2 s of game time is short of 0.25 s, and the next frame makes it 0.3 s. The second spent at
  // scale zero counts for nothing.
  engine.Step(2, 0.1f);
  EXPECT_TRUE(trace.empty());
  engine.Frame(0.1f);
  EXPECT_EQ(trace, (std::vector<std::string>{"called"}));
  host.Invoke([&] { trace.push_back("cancelled"); }, 0.1f);
  host.CancelInvoke();
  engine.Step(5, 0.1f);
  EXPECT_EQ(trace.size(), 1u);
}

Routine WaitForever(bool& never) {
  WaitUntil held{[&never] { return never; }};
  co_await held;
}

// The frame under test uses up the first wait; the second is still pending when the wake time is
// read.
Routine TwoFrames() {
  co_await NextFrame{};
  co_await NextFrame{};
}

// What runs on time tells the engine when it needs the next frame, so an idle window can sleep
// until then: the earliest request of a frame, in real seconds.
TEST(WakeRequests, TimedWorkAsksForTheFrameItNeeds) {
  // Infinity means that nothing asks for a frame.
  const double kNever = std::numeric_limits<double>::infinity();
  bool never = false;
  struct Case {
    std::string what;
    std::function<void(Host&, std::vector<std::string>&)> start;
    float timeScale;
    double expected;
  };
  // The frame of 0.5 s is taken off first, and the rest is turned into real seconds. At half speed
  // 0.25 s of the 2 s wait is used, leaving 1.75 game seconds, or 3.5 real ones. A condition can
  // turn true at any time, so it asks for the very next frame.
  const std::vector<Case> cases = {
      {"nothing", [](Host&, auto&) {}, 1, kNever},
      {"a game-time wait", [](Host& h, auto& t) { h.StartCoroutine(WaitGame(t, 2)); }, 1, 1.5},
      {"a game-time wait at half speed", [](Host& h, auto& t) { h.StartCoroutine(WaitGame(t, 2)); },
       0.5f, 3.5},
      {"a game-time wait while time stands still",
       [](Host& h, auto& t) { h.StartCoroutine(WaitGame(t, 2)); }, 0, kNever},
      {"a real-time wait while time stands still",
       [](Host& h, auto& t) { h.StartCoroutine(WaitReal(t, 2)); }, 0, 1.5},
      {"a delayed call", [](Host& h, auto&) { h.Invoke([] {}, 3); }, 1, 2.5},
      {"the next frame", [](Host& h, auto&) { h.StartCoroutine(TwoFrames()); }, 1, 0},
      {"a condition", [&never](Host& h, auto&) { h.StartCoroutine(WaitForever(never)); }, 1, 0},
  };
  for (const Case& c : cases) {
    Engine engine;
    Host& host = engine.LoadEmptyScene().CreateObject("host").AddComponent<Host>();
    std::vector<std::string> trace;
    engine.clock().SetTimeScale(c.timeScale);
    c.start(host, trace);
    engine.Frame(0.5f);
    EXPECT_DOUBLE_EQ(engine.wakeWithin(), c.expected) << c.what;
  }
}

TEST_F(Fixture, AWaitStartedLateInAFrameStillAsksForItsFrame) {
  // Started by another behaviour after the host's turn: the host tries it first on the next frame.
  class Starter : public Behaviour {
   public:
    Host* host = nullptr;
    std::vector<std::string>* trace = nullptr;
    void Update() override {
      if (host != nullptr) host->StartCoroutine(WaitGame(*trace, 4));
      // Cleared so that the routine is started once, not again on the second frame.
      host = nullptr;
    }
  };
  Starter& starter = scene.CreateObject("starter").AddComponent<Starter>();
  starter.host = &host;
  starter.trace = &trace;
  engine.Frame(0.1f);
  // The whole 4 s remain: the 0.1 s frame in which the wait was started is not counted against it.
  EXPECT_DOUBLE_EQ(engine.wakeWithin(), 4);
  // A frame as long as the sleep, as the loop runs after one, brings it to its end.
  engine.Frame(4);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "end"}));
  EXPECT_EQ(engine.wakeWithin(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace quorrel
