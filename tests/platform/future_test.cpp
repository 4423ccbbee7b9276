// Results and futures: values and errors, delivered on the main thread through the queue however
// and whenever the promise is completed.

#include "platform/future.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorrel {
namespace {

TEST(Result, HoldsAValueOrWhatWentWrong) {
  const Result<std::string> good = std::string("seven");
  const Result<std::string> bad = Error{"no network"};
  EXPECT_TRUE(good.ok());
  EXPECT_EQ(good.value(), "seven");
  EXPECT_EQ(good.error(), "");
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "no network");
  EXPECT_EQ(bad.ValueOr("none"), "none");
  EXPECT_EQ(bad.errorCode(), 0);
  const Result<void> done;
  const Result<void> failed = Error{"disk full"};
  EXPECT_TRUE(done.ok());
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "disk full");
  const Result<void> refused = Error{"too large", 413};
  EXPECT_EQ(refused.errorCode(), 413);
  EXPECT_EQ(done.errorCode(), 0);
  // A result about to go hands its value over, so a value that cannot be copied comes out too.
  const std::unique_ptr<int> taken =
      Result<std::unique_ptr<int>>(std::make_unique<int>(4)).ValueOr(nullptr);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 4);
  EXPECT_EQ(Result<std::unique_ptr<int>>(Error{"gone"}).ValueOr(nullptr), nullptr);
}

// QUORREL_TRY hands the first failure on, of any result type into any, and stops there.
Result<int> Parse(const std::string& text) {
  if (text.empty()) return Error{"nothing to read"};
  return static_cast<int>(text.size());
}

Result<void> Check(int value) {
  if (value > 3) return Error{"too long", 422};
  return {};
}

Result<std::string> Describe(const std::string& text, std::vector<std::string>& steps) {
  QUORREL_TRY(Parse(text));
  steps.push_back("parsed");
  QUORREL_TRY(Check(static_cast<int>(text.size())));
  steps.push_back("checked");
  return "fine: " + text;
}

TEST(Result, TryHandsTheFirstFailureOnAndStopsThere) {
  struct Case {
    const char* text;
    const char* error;
    int code;  // handed on with the text
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"", "nothing to read", 0, {}},
      {"abcd", "too long", 422, {"parsed"}},
      {"abc", "", 0, {"parsed", "checked"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> steps;
    const Result<std::string> described = Describe(c.text, steps);
    EXPECT_EQ(described.error(), c.error) << c.text;
    EXPECT_EQ(described.errorCode(), c.code) << c.text;
    EXPECT_EQ(steps, c.steps) << c.text;
    if (described.ok()) {
      EXPECT_EQ(described.value(), std::string("fine: ") + c.text);
    }
  }
}

TEST(ResultDeathTest, AskingAFailedResultForItsValueEndsTheProgram) {
  const Result<int> bad = Error{"gone"};
  EXPECT_DEATH(static_cast<void>(bad.value()), "failed result");
}

struct Seen {
  std::vector<std::string> values;
  std::vector<std::thread::id> threads;
};

std::function<void(const Result<int>&)> Record(Seen& seen) {
  return [&seen](const Result<int>& result) {
    seen.values.push_back(result ? std::to_string(result.value()) : "error: " + result.error());
    seen.threads.push_back(std::this_thread::get_id());
  };
}

TEST(Future, ValuesAndErrorsSetOnAnotherThreadArriveOnTheMainThread) {
  const Result<int> outcomes[] = {42, Error{"timed out"}};
  for (const Result<int>& outcome : outcomes) {
    MainThreadQueue queue;
    Promise<Result<int>> promise(queue);
    Future<Result<int>> future = promise.GetFuture();
    Seen seen;
    future.Then(Record(seen));
    std::thread worker([promise, outcome] { promise.Set(outcome); });
    worker.join();
    EXPECT_FALSE(future.Ready()) << "nothing arrives before the queue runs";
    EXPECT_TRUE(seen.values.empty());
    queue.RunPending();
    ASSERT_TRUE(future.Ready());
    EXPECT_EQ(future.Get().ok(), outcome.ok());
    ASSERT_EQ(seen.values.size(), 1u);
    EXPECT_EQ(seen.values[0], outcome ? "42" : "error: timed out");
    EXPECT_EQ(seen.threads[0], std::this_thread::get_id());
  }
}

TEST(Future, AContinuationOnACompleteFutureStillRunsThroughTheQueue) {
  MainThreadQueue queue;
  Future<Result<int>> future = MakeReadyFuture(queue, Result<int>(5));
  queue.RunPending();
  ASSERT_TRUE(future.Ready());
  Seen seen;
  future.Then(Record(seen));
  EXPECT_TRUE(seen.values.empty()) << "never called from inside Then";
  std::thread other(
      [&] { queue.RunPending(); });  // whoever runs the queue runs it; the game's is main
  other.join();
  EXPECT_EQ(seen.values, std::vector<std::string>{"5"});
}

TEST(Future, TheFirstSetWinsAndAnAbandonedPromiseFails) {
  MainThreadQueue queue;
  Seen seen;
  {
    Promise<Result<int>> promise(queue);
    promise.GetFuture().Then(Record(seen));
    promise.Set(1);
    promise.Set(2);
  }
  {
    Promise<Result<int>> forgotten(queue);
    forgotten.GetFuture().Then(Record(seen));
  }
  queue.RunPending();
  EXPECT_EQ(seen.values,
            (std::vector<std::string>{"1", std::string("error: ") + kAbandonedPromiseError}));
}

TEST(Future, MoveOnlyValuesTravel) {
  MainThreadQueue queue;
  Promise<std::unique_ptr<std::string>> promise(queue);
  promise.Set(std::make_unique<std::string>("page"));
  queue.RunPending();
  EXPECT_EQ(*promise.GetFuture().Get(), "page");
}

// A repeatable run waits for the queue to settle before each frame: a promise counts until it is
// set (its value then already waits in the queue) or given up, whatever its value type.
TEST(Future, APromiseIsOutstandingUntilSetOrGivenUp) {
  MainThreadQueue queue;
  EXPECT_TRUE(queue.WaitUntilSettled(std::chrono::milliseconds(0)));
  Promise<Result<int>> slow(queue);
  std::optional<Promise<int>> plain(std::in_place, queue);
  { Promise<Result<int>> forgotten(queue); }
  EXPECT_EQ(queue.OutstandingCount(), 2u);
  EXPECT_FALSE(queue.WaitUntilSettled(std::chrono::milliseconds(1)));

  plain.reset();  // a plain value given up: nothing will come, and nobody waits for it
  std::thread worker([slow] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    slow.Set(9);
  });
  EXPECT_TRUE(queue.WaitUntilSettled(std::chrono::seconds(30)));
  worker.join();
  EXPECT_EQ(queue.OutstandingCount(), 0u);
  queue.RunPending();
  ASSERT_TRUE(slow.GetFuture().Ready()) << "settled means the value is in the queue";
  EXPECT_EQ(slow.GetFuture().Get().value(), 9);
}

}  // namespace
}  // namespace quorrel
