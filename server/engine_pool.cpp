/*
 * Lends engines from a stack under one mutex: Borrow takes the one returned last, waiting while
 * there is none, and a lease's destructor hands it back through Return, which wakes one waiter.
 */
#include "server/engine_pool.h"

namespace quorrel::server {

EnginePool::EnginePool(Factory factory, int size, std::chrono::milliseconds wait) : wait_(wait) {
  for (int i = 0; i < size; ++i) idle_.push_back(factory());
}

EnginePool::Lease EnginePool::Borrow() {
  std::unique_lock lock(mutex_);
  if (!returned_.wait_for(lock, wait_, [this] { return !idle_.empty(); })) return {};
  std::unique_ptr<DocumentEngine> engine = std::move(idle_.back());
  idle_.pop_back();
  return Lease(this, std::move(engine));
}

void EnginePool::Return(std::unique_ptr<DocumentEngine> engine) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(engine));
  }
  returned_.notify_one();
}

}  // namespace quorrel::server
