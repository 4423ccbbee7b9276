/*
 * Moves each named parameter's progress towards 0 or 1 and hands the new value to its apply
 * function. SetBool only records the target; Update then advances by the clock's deltaTime, while
 * Finish jumps there at once. BindBool and SetBool may come in either order, since whichever is
 * first creates the parameter.
 */
#include "engine/ui/animator.h"

#include <algorithm>

#include "engine/engine.h"

namespace quorrel {

Animator::Parameter* Animator::Find(const std::string& name) {
  for (Parameter& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

const Animator::Parameter* Animator::Find(const std::string& name) const {
  for (const Parameter& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

void Animator::BindBool(const std::string& name, float duration, std::function<void(float)> apply) {
  Parameter* p = Find(name);
  if (p == nullptr) {
    parameters_.push_back({name, false, 0, 0, {}});
    p = &parameters_.back();
  }
  // Binding an existing name replaces duration and function but keeps its value and progress.
  p->duration = duration;
  p->apply = std::move(apply);
  if (p->apply) p->apply(p->progress);
}

void Animator::SetBool(const std::string& name, bool value) {
  Parameter* p = Find(name);
  if (p == nullptr) {
    // An unbound parameter still holds its value, as an animator's parameter list does.
    parameters_.push_back({name, value, 0, 0, {}});
    return;
  }
  p->value = value;
}

bool Animator::GetBool(const std::string& name) const {
  const Parameter* p = Find(name);
  return p != nullptr && p->value;
}

float Animator::Progress(const std::string& name) const {
  const Parameter* p = Find(name);
  return p != nullptr ? p->progress : 0;
}

void Animator::Finish() {
  for (Parameter& p : parameters_) {
    const float target = p.value ? 1.0f : 0.0f;
    if (p.progress == target) continue;
    p.progress = target;
    if (p.apply) p.apply(p.progress);
  }
}

void Animator::Step(Parameter& p, float deltaTime) {
  const float target = p.value ? 1.0f : 0.0f;
  if (p.progress == target) return;
  // A duration of 0.5 with a 0.1 frame moves 0.2, so a full run takes about five frames; a zero
  // duration finishes in one.
  const float step = p.duration > 0 ? deltaTime / p.duration : 1.0f;
  // Clamping lands exactly on the target, which the equality tests rely on to stop.
  p.progress = target > p.progress ? std::min(target, p.progress + step)
                                   : std::max(target, p.progress - step);
  if (p.apply) p.apply(p.progress);
  // Another frame is requested only while the progress is still moving.
  if (p.progress != target) Engine::Get().WakeWithin(0);
}

void Animator::Update() {
  const float dt = Engine::Get().clock().deltaTime();
  for (Parameter& p : parameters_) Step(p, dt);
}

}  // namespace quorrel
