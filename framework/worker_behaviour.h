#pragma once
// Watches a running worker from the main thread and hands the finished worker to a callback on
// that thread, within one frame of its end; then removes its own "worker" object.

#include <functional>
#include <memory>

#include "engine/component.h"
#include "worker/worker.h"

namespace quorrel {

class WorkerBehaviour : public Behaviour {
 public:
  using FinishedCallback = std::function<void(Worker&)>;

  // Makes a scene object "worker" with a WorkerBehaviour that runs `worker`.
  static WorkerBehaviour& StartWorker(std::shared_ptr<Worker> worker,
                                      FinishedCallback finishedCallback);
  void Run(std::shared_ptr<Worker> worker, FinishedCallback finishedCallback);

  void Update() override;

 private:
  std::shared_ptr<Worker> worker_;
  FinishedCallback finishedCallback_;
};

}  // namespace quorrel
