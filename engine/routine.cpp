/*
 * Drives coroutines by polling: an awaiter stores a predicate in the promise, and Step resumes the
 * body once it holds. An awaited routine becomes a child owned by the parent's promise, and the
 * parent's predicate steps it, so stepping the outermost routine advances the whole chain.
 */
#include "engine/routine.h"

#include "engine/engine.h"
#include "platform/log.h"

namespace quorrel {

// The exception ends here, so a parent awaiting a failed child resumes as if the child had
// finished.
void Routine::promise_type::unhandled_exception() noexcept {
  failed = true;
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    log::Error(std::string("[Routine] A timed routine failed: ") + e.what());
  } catch (...) {
    log::Error("[Routine] A timed routine failed.");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::Step() {
  if (done()) return false;
  auto& promise = handle_.promise();
  if (promise.ready && !promise.ready()) return true;
  // Clear both before resuming: the predicate may point at the child, and the resumed body may
  // install new ones.
  promise.ready = nullptr;
  promise.child.reset();
  handle_.resume();
  return !handle_.done();
}

void Routine::await_suspend(Handle parent) {
  // The child runs at once up to its first wait, then the parent steps it every frame.
  auto child = std::make_unique<Routine>(std::move(*this));
  child->Step();
  // The raw pointer stays valid because the promise owns the child for as long as the predicate is
  // in use.
  Routine* raw = child.get();
  parent.promise().child = std::move(child);
  parent.promise().ready = [raw] { return !raw->Step(); };
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  const double until = Engine::Get().clock().time() + seconds;
  h.promise().ready = [until] { return Engine::Get().clock().time() >= until; };
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  const double until = Engine::Get().clock().realtimeSinceStartup() + seconds;
  h.promise().ready = [until] { return Engine::Get().clock().realtimeSinceStartup() >= until; };
}

void NextFrame::await_suspend(Routine::Handle h) const {
  const auto frame = Engine::Get().clock().frameCount();
  h.promise().ready = [frame] { return Engine::Get().clock().frameCount() > frame; };
}

}  // namespace quorrel
