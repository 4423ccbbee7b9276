/*
 * Carries a component from registration to destruction and runs the coroutines and delayed calls a
 * behaviour owns. RefreshActive compares the wanted state with running_, so OnEnable and OnDisable
 * are reported only on a change, and DoDestroy ends the sequence once. StepRoutines resumes
 * coroutines first and fires due calls after them. Callbacks may start, stop or destroy things
 * midway, so both passes work from a separate list and check the state again as they go.
 */
#include "engine/component.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

Component::Component() : id_(object_registry::NewId()) {
  object_registry::Register(id_, *this);
}

Component::~Component() {
  // After DoDestroy the id is already forgotten and this call changes nothing; it matters for a
  // component deleted without DoDestroy.
  object_registry::Forget(id_);
}

RectTransform& Component::rectTransform() const {
  return gameObject_->rectTransform();
}
Scene& Component::scene() const {
  return gameObject_->scene();
}

bool Component::isActiveAndEnabled() const {
  return !destroyed_ && enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshActive();
}

void Component::DoAwake() {
  if (awake_ || destroyed_) return;
  // Set before the callback, so a nested DoAwake returns at once.
  awake_ = true;
  Awake();
}

void Component::RefreshActive() {
  if (!awake_) return;
  const bool now = isActiveAndEnabled();
  if (now == running_) return;
  // Recorded before the callbacks: one that calls SetEnabled re-enters here and must compare
  // against the new state.
  running_ = now;
  if (now) {
    OnEnable();
    return;
  }
  // Work owned by the component stops when its object leaves the active hierarchy.
  if (destroyed_ || !gameObject_->activeInHierarchy()) StopOwnedWork();
  OnDisable();
}

void Component::DoDestroy() {
  if (destroyed_) return;
  // Set first, so callbacks below can't start coroutines and StopOwnedWork drops the delayed calls
  // too.
  destroyed_ = true;
  // References stop resolving before OnDisable and OnDestroy run.
  object_registry::Forget(id_);
  if (running_) {
    running_ = false;
    OnDisable();
  }
  StopOwnedWork();
  if (awake_) OnDestroy();
  if (Engine* engine = Engine::TryGet()) engine->instanceSlots().Release(this);
}

Behaviour::RoutineId Behaviour::StartCoroutine(Routine routine) {
  // Ids count up from 1, so 0 can't name a coroutine.
  if (!routine.valid()) return 0;
  if (isDestroyed() || !gameObject().activeInHierarchy()) {
    log::Warning(Format(
        "[Behaviour] Coroutine couldn't be started because the game object '{0}' is inactive!",
        gameObject().name()));
    return 0;
  }
  const RoutineId id = nextRoutineId_++;
  auto entry = std::make_unique<RunningRoutine>(RunningRoutine{id, std::move(routine)});
  entry->running = true;
  routines_.push_back(std::move(entry));
  // The entry is held by pointer, so it stays put if the first step starts more coroutines and
  // routines_ reallocates.
  RunningRoutine* started = routines_.back().get();
  const bool alive = started->routine.Step();
  started->running = false;
  if (!alive || started->stopped) Erase(id);
  return id;
}

void Behaviour::Erase(RoutineId id) {
  std::erase_if(routines_, [id](const auto& r) { return r->id == id; });
}

Behaviour::RunningRoutine* Behaviour::FindRoutine(RoutineId id) const {
  for (const auto& r : routines_) {
    if (r->id == id) return r.get();
  }
  return nullptr;
}

void Behaviour::StopCoroutine(RoutineId id) {
  RunningRoutine* r = FindRoutine(id);
  if (r == nullptr) return;
  // A routine that is running right now (it stopped itself) is destroyed once it suspends.
  if (r->running) {
    r->stopped = true;
  } else {
    Erase(id);
  }
}

void Behaviour::StopAllCoroutines() {
  // Running entries are only marked; whoever is stepping them erases them afterwards.
  for (auto& r : routines_) r->stopped = true;
  std::erase_if(routines_, [](const auto& r) { return !r->running; });
}

bool Behaviour::IsRoutineRunning(RoutineId id) const {
  const RunningRoutine* r = FindRoutine(id);
  return r != nullptr && !r->stopped;
}

std::size_t Behaviour::RunningRoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->stopped; }));
}

void Behaviour::Invoke(std::function<void()> call, float seconds) {
  Engine& engine = Engine::Get();
  invokes_.push_back({engine.clock().time() + seconds, std::move(call)});
  engine.WakeWithinGameSeconds(seconds);
}

void Behaviour::CancelInvoke() {
  invokes_.clear();
}

void Behaviour::StepRoutines() {
  if (!routines_.empty()) {
    std::vector<RoutineId> ids;
    ids.reserve(routines_.size());
    // Coroutines started during this pass aren't in the list and wait for the next one; those
    // erased meanwhile come back as null from FindRoutine.
    for (const auto& r : routines_) ids.push_back(r->id);
    for (RoutineId id : ids) {
      RunningRoutine* r = FindRoutine(id);
      if (r == nullptr || r->stopped) continue;
      r->running = true;
      const bool alive = r->routine.Step();
      r->running = false;
      if (!alive || r->stopped) Erase(id);
      if (isDestroyed()) return;
    }
  }
  if (!invokes_.empty()) {
    const double now = Engine::Get().clock().time();
    std::vector<std::function<void()>> due;
    // Due calls are moved out first because they may change invokes_ themselves. With now at 12.0,
    // a call due at 11.9 runs and one due at 12.5 stays.
    std::erase_if(invokes_, [&](DelayedCall& d) {
      if (d.dueTime > now) return false;
      due.push_back(std::move(d.call));
      return true;
    });
    Engine& engine = Engine::Get();
    // Each frame starts with no wake requests, so waiting calls must ask again.
    for (const DelayedCall& d : invokes_) engine.WakeWithinGameSeconds(d.dueTime - now);
    for (auto& call : due) {
      if (isDestroyed()) return;
      call();
    }
  }
}

void Behaviour::StopOwnedWork() {
  StopAllCoroutines();
  // Deactivation alone keeps delayed calls. Their due times are absolute, so overdue ones run at
  // the first StepRoutines after reactivation.
  if (isDestroyed()) CancelInvoke();
}

}  // namespace quorrel
