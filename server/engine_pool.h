#pragma once
// A small pool of store connections (one DocumentEngine each) shared by the request threads. A
// request borrows one for its store calls and gives it back; when every connection is busy it
// waits at most the pool's wait, then the request is answered 503.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/document_engine.h"

namespace quorrel::server {

class EnginePool {
 public:
  using Factory = std::function<std::unique_ptr<DocumentEngine>()>;
  EnginePool(Factory factory, int size, std::chrono::milliseconds wait);

  class Lease {
   public:
    Lease() = default;
    Lease(EnginePool* pool, std::unique_ptr<DocumentEngine> engine)
        : pool_(pool), engine_(std::move(engine)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = default;
    ~Lease() {
      if (engine_) pool_->Return(std::move(engine_));
    }
    explicit operator bool() const { return engine_ != nullptr; }
    DocumentEngine* operator->() const { return engine_.get(); }
    DocumentEngine& operator*() const { return *engine_; }

   private:
    EnginePool* pool_ = nullptr;
    std::unique_ptr<DocumentEngine> engine_;
  };

  // An empty lease when none came free in time.
  Lease Borrow();

 private:
  void Return(std::unique_ptr<DocumentEngine> engine);

  std::chrono::milliseconds wait_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<DocumentEngine>> idle_;  // guarded by mutex_
};

}  // namespace quorrel::server
