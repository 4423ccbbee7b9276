#pragma once
// Components give objects their behaviour. The engine calls, in this order:
//   Awake            when the component is added to an object that is active in the hierarchy
//                    (or, for an inactive object, when it first becomes active)
//   OnEnable/OnDisable when the component becomes active and enabled, or stops being so
//   Start            before the first frame in which the component is active and enabled
//   Update           every frame while active and enabled
//   OnApplicationPause(paused) when the app is paused or resumed
//   OnDestroy        when the component (or its object, or the scene) is destroyed
// Behaviours also own timed routines and delayed calls; they stop with their owner.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/object_ref.h"
#include "engine/routine.h"

namespace quorrel {

class GameObject;
class RectTransform;
class Scene;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Never reused: an ObjectRef to the component finds it by this id until it is destroyed.
  ObjectId id() const { return id_; }
  GameObject& gameObject() const { return *gameObject_; }
  RectTransform& rectTransform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isAwake() const { return awake_; }
  bool isStarted() const { return started_; }
  bool isDestroyed() const { return destroyed_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroy() {}

 protected:
  // Called by the engine when the component stops running (disabled, deactivated, destroyed).
  virtual void StopOwnedWork() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scene;

  // Lifecycle plumbing driven by GameObject/Engine.
  void DoAwake();
  void RefreshActive();  // OnEnable/OnDisable on a change of isActiveAndEnabled
  void DoDestroy();

  ObjectId id_;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool running_ = false;  // last state reported through OnEnable/OnDisable
  bool destroyed_ = false;
};

class Behaviour : public Component {
 public:
  using RoutineId = std::uint64_t;

  // Starts a routine; it runs at once up to its first wait. Returns an id for StopCoroutine.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  bool IsRoutineRunning(RoutineId id) const;
  std::size_t RunningRoutineCount() const;

  // Calls `call` after `seconds` of game time.
  void Invoke(std::function<void()> call, float seconds);
  void CancelInvoke();
  bool IsInvoking() const { return !invokes_.empty(); }

  // Resumes routines whose wait is over and runs due delayed calls (the frame loop, after Update).
  void StepRoutines();

 protected:
  void StopOwnedWork() override;

 private:
  struct RunningRoutine {
    RoutineId id;
    Routine routine;
    bool running = false;  // inside Step right now
    bool stopped = false;  // stop requested while running
  };
  struct DelayedCall {
    double dueTime;
    std::function<void()> call;
  };
  RunningRoutine* FindRoutine(RoutineId id) const;
  void Erase(RoutineId id);

  std::vector<std::unique_ptr<RunningRoutine>> routines_;
  std::vector<DelayedCall> invokes_;
  RoutineId nextRoutineId_ = 1;
};

}  // namespace quorrel
