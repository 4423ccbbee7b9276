#pragma once
// A long job on a thread of its own, run one step at a time until it asks to stop.
// Progress and the end of the job are reported thread-safely.

#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quorrel {

class Worker {
 public:
  Worker() = default;
  virtual ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts the thread whose body is Run() and returns at once. A worker runs once.
  virtual void StartWorker();
  void Stop();  // safe from any thread, also from inside DoWork
  bool Stopping() const;
  bool Stopped() const;
  float Progress() const;
  void SetProgress(float value);
  // Empty unless the job failed: the failure's message, "\n", and its stack trace.
  std::string Error() const;
  // Waits for the thread to end (tools and tests; the game polls Stopped instead).
  void Join();

  std::function<void()> OnStopped;  // called on the worker thread when the run has ended

 protected:
  virtual void Begin() = 0;   // once, on the worker thread, before the first step
  virtual void DoWork() = 0;  // one step; called until a stop is requested
  virtual void SetStopped();
  void Run();

 private:
  std::string error_;  // written before stopped_ is set under stopLock_
  mutable std::mutex stopLock_;
  mutable std::mutex progressLock_;
  bool stopping_ = false;
  bool stopped_ = false;
  float progress_ = 0;
  std::thread thread_;
};

}  // namespace quorrel
