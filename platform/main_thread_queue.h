#pragma once
// Continuations posted from any thread, run by the frame loop on the main thread. The engine owns
// the game's queue (Engine::mainThread()); platform services are handed it when they are made and
// complete their futures through it (platform/future.h).

#include <functional>
#include <mutex>
#include <vector>

namespace quorrel {

class MainThreadQueue {
 public:
  void Post(std::function<void()> task);
  // Runs everything posted before the call; tasks posted meanwhile wait for the next frame.
  std::size_t RunPending();
  std::size_t PendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace quorrel
