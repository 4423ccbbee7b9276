#include "worker/worker.h"

#include <exception>
#include <memory>
#include <semaphore>

#include "worker/stack_trace.h"

namespace quorrel {

Worker::~Worker() {
  Stop();
  // Released from its own thread (say, by a callback run as the job stops): the thread cannot
  // join itself, so it is let go and ends right after.
  if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
    return;
  }
  Join();
}

void Worker::StartWorker() {
  if (thread_.joinable()) return;  // a worker runs once
  // The job waits until thread_ holds its thread: a job that ends at once may release the worker
  // from its own thread, and the destructor must then see the thread to let it go, not a worker
  // whose thread_ is still being assigned here. The signal is shared, not a member, so it outlives
  // a worker freed right after the hand-over.
  auto handedOver = std::make_shared<std::binary_semaphore>(0);
  thread_ = std::thread([this, handedOver] {
    handedOver->acquire();
    Run();
  });
  handedOver->release();
}

void Worker::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Worker::Stop() {
  std::lock_guard lock(stopLock_);
  stopping_ = true;
}

bool Worker::Stopping() const {
  std::lock_guard lock(stopLock_);
  return stopping_;
}

bool Worker::Stopped() const {
  std::lock_guard lock(stopLock_);
  return stopped_;
}

float Worker::Progress() const {
  std::lock_guard lock(progressLock_);
  return progress_;
}

void Worker::SetProgress(float value) {
  std::lock_guard lock(progressLock_);
  progress_ = value;
}

std::string Worker::Error() const {
  // error_ is final once stopped_ has been seen under the lock.
  std::lock_guard lock(stopLock_);
  return stopped_ ? error_ : std::string();
}

void Worker::Run() {
  try {
    Begin();
    while (!Stopping()) DoWork();
  } catch (const std::exception& e) {
    error_ = std::string(e.what()) + "\n" + CurrentStackTrace();
  } catch (...) {
    error_ = "unknown error\n" + CurrentStackTrace();
  }
  SetStopped();
}

void Worker::SetStopped() {
  {
    std::lock_guard lock(stopLock_);
    stopped_ = true;
  }
  // A copy runs, so the callback may release the worker itself.
  if (const std::function<void()> callback = OnStopped) callback();
}

}  // namespace quorrel
