#pragma once
// Continuations posted from any thread, run by the frame loop on the main thread. The engine owns
// the game's queue (Engine::mainThread()); platform services are handed it when they are made and
// complete their futures through it (platform/future.h).
//
// The queue also counts the work still under way elsewhere whose result will come through it (a
// promise not yet set). A repeatable run waits for that count to reach zero before each frame, so
// what a background thread does arrives in the same frame however fast the machine is.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace quorrel {

class MainThreadQueue {
 public:
  void Post(std::function<void()> task);
  // Called (under the queue's lock, from the posting thread) after every Post: the frame loop
  // wakes from its idle wait with it. Must not call back into the queue.
  void SetWaker(std::function<void()> waker);
  // Runs everything posted before the call; tasks posted meanwhile wait for the next frame.
  std::size_t RunPending();
  std::size_t PendingCount() const;

  // Any thread: work whose result will be posted here has begun / has posted it (or gave up).
  void BeginOutstanding();
  void EndOutstanding();
  std::size_t OutstandingCount() const;
  // Waits until no work is outstanding, for at most `limit`; false when time ran out first.
  bool WaitUntilSettled(std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable settled_;
  std::vector<std::function<void()>> tasks_;  // guarded by mutex_
  std::function<void()> waker_;               // guarded by mutex_
  std::size_t outstanding_ = 0;               // guarded by mutex_
};

}  // namespace quorrel
