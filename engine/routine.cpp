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
  if (promise.ready && !promise.ready()) {
    if (promise.triedEveryFrame) Engine::Get().WakeWithin(0);
    return true;
  }
  promise.ready = nullptr;
  promise.triedEveryFrame = false;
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
  // Asked now as well: a routine started after its owner's turn this frame is first tried on the
  // next one.
  Engine::Get().WakeWithinGameSeconds(seconds);
  h.promise().ready = [until] {
    Engine& engine = Engine::Get();
    const double left = until - engine.clock().time();
    if (left <= 0) return true;
    engine.WakeWithinGameSeconds(left);
    return false;
  };
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  const double until = Engine::Get().clock().realtimeSinceStartup() + seconds;
  Engine::Get().WakeWithin(seconds);
  h.promise().ready = [until] {
    Engine& engine = Engine::Get();
    const double left = until - engine.clock().realtimeSinceStartup();
    if (left <= 0) return true;
    engine.WakeWithin(left);
    return false;
  };
}

void NextFrame::await_suspend(Routine::Handle h) const {
  const auto frame = Engine::Get().clock().frameCount();
  Engine::Get().WakeWithin(0);
  h.promise().ready = [frame] { return Engine::Get().clock().frameCount() > frame; };
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  // Nothing says when the predicate will hold: it is tried on every frame.
  Engine::Get().WakeWithin(0);
  h.promise().ready = predicate;
  h.promise().triedEveryFrame = true;
}

}  // namespace quorrel
