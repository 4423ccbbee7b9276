#pragma once
// Timed routines as C++20 coroutines. A routine is started by a Behaviour and resumed by the
// frame loop once the thing it awaits is ready:
//
//   Routine Blink(Image& image) {
//     co_await WaitForSeconds{0.5f};          // game time: stands still at timeScale 0
//     co_await WaitForSecondsRealtime{1.0f};  // real time
//     co_await NextFrame{};
//     WaitUntil isReady{[&] { return ready; }};  // a named local: see WaitUntil
//     co_await isReady;
//     Result<int> value = co_await future;    // a Future<Result<int>> of a platform service
//     co_await OtherRoutine();                // a nested routine, run to its end
//   }
//
// The routine runs synchronously up to its first wait when it is started. Destroying the
// Routine (its owner stopped it or was destroyed) destroys the coroutine frame.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/future.h"

namespace quorrel {

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::function<bool()> ready;   // what the routine waits for; empty means "resume now"
    bool triedEveryFrame = false;  // `ready` says nothing of when: the next frame is asked for
    std::unique_ptr<Routine> child;
    bool failed = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Resumes the routine if what it waits for is ready. Returns true while it is not finished.
  bool Step();

  // Awaiting a routine runs it as a child to its end.
  bool await_ready() const noexcept { return done(); }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Waits `seconds` of game time (scaled by the clock's timeScale).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return seconds <= 0; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the first frame on which the predicate holds (tested once per frame).
// Await it as a named local when the predicate captures anything with a destructor (a
// shared_ptr, a string): GCC 12 destroys a braced temporary in a co_await expression twice.
//   WaitUntil landed{[done] { return *done; }};
//   co_await landed;
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Awaiting a platform future (platform/future.h) resumes the routine in the first frame after its
// value reached the main thread, and gives that value.
template <typename T>
struct FutureAwaiter {
  Future<T> future;
  bool await_ready() const { return future.Ready(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().ready = [f = future] { return f.Ready(); };
  }
  T await_resume() const { return future.Get(); }
};

template <typename T>
FutureAwaiter<T> operator co_await(Future<T> future) {
  return FutureAwaiter<T>{std::move(future)};
}

}  // namespace quorrel
