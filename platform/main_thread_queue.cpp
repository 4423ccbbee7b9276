/*
 * Hands tasks from any thread to the one calling RunPending, and counts outside work so that
 * WaitUntilSettled can block until none is left.
 */
#include "platform/main_thread_queue.h"

namespace quorrel {

void MainThreadQueue::Post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (waker_) waker_();
}

void MainThreadQueue::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

std::size_t MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping the tasks out lets them run without the lock, so a task may itself Post without
    // deadlocking; what it posts waits for the next call.
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
  return batch.size();
}

std::size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void MainThreadQueue::BeginOutstanding() {
  std::lock_guard lock(mutex_);
  ++outstanding_;
}

void MainThreadQueue::EndOutstanding() {
  {
    std::lock_guard lock(mutex_);
    if (outstanding_ > 0) --outstanding_;
    if (outstanding_ != 0) return;
  }
  settled_.notify_all();
}

std::size_t MainThreadQueue::OutstandingCount() const {
  std::lock_guard lock(mutex_);
  return outstanding_;
}

bool MainThreadQueue::WaitUntilSettled(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The count is tested before any waiting, so zero outstanding returns true at once.
  return settled_.wait_for(lock, limit, [this] { return outstanding_ == 0; });
}

}  // namespace quorrel
