#pragma once
// Runs the main-thread queue until a future that another thread completes is ready, as the frame
// loop would; gives up after a generous real-time limit so a lost result fails the test instead
// of hanging it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/future.h"
#include "platform/main_thread_queue.h"

namespace quorrel::testing {

template <typename T>
bool AwaitFuture(MainThreadQueue& queue, const Future<T>& future,
                 std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!future.Ready()) {
    if (queue.RunPending() == 0) std::this_thread::yield();
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "no result arrived";
      return false;
    }
  }
  return true;
}

}  // namespace quorrel::testing
