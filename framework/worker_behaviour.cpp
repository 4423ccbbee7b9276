/*
 * Gives a worker a scene object whose Update polls it each frame until it has stopped, then calls
 * back and destroys the object.
 */
#include "framework/worker_behaviour.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace quorrel {

WorkerBehaviour& WorkerBehaviour::StartWorker(std::shared_ptr<Worker> worker,
                                              FinishedCallback finishedCallback) {
  GameObject& object = Engine::Get().activeScene()->CreateObject("worker");
  auto& behaviour = object.AddComponent<WorkerBehaviour>();
  behaviour.Run(std::move(worker), std::move(finishedCallback));
  return behaviour;
}

void WorkerBehaviour::Run(std::shared_ptr<Worker> worker, FinishedCallback finishedCallback) {
  worker_ = std::move(worker);
  finishedCallback_ = std::move(finishedCallback);
  worker_->StartWorker();
}

void WorkerBehaviour::Update() {
  if (!worker_) return;
  if (!worker_->Stopped()) {
    Engine::Get().WakeWithin(0);  // its end is noticed by looking
    return;
  }
  // Moved out before the callback, so worker_ is null and a further Update returns at once; the
  // local keeps the worker alive while the callback uses it.
  std::shared_ptr<Worker> finished = std::move(worker_);
  if (finishedCallback_) finishedCallback_(*finished);
  scene().Destroy(gameObject());
}

}  // namespace quorrel
