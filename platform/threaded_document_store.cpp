// The document store over an engine on its own worker thread.
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/document_store.h"

namespace quorrel {

namespace {

constexpr const char* kClosedError = "the document store was closed";

class ThreadedDocumentStore final : public DocumentStore {
 public:
  ThreadedDocumentStore(std::unique_ptr<DocumentEngine> engine, MainThreadQueue& queue)
      : engine_(std::move(engine)), queue_(queue), worker_([this] { Work(); }) {}

  ~ThreadedDocumentStore() override {
    std::deque<Task> left;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      left.swap(tasks_);
    }
    wake_.notify_one();
    worker_.join();
    for (Task& task : left) task.cancel();
  }

  Future<DependencyReport> CheckDependencies() override {
    Promise<DependencyReport> promise(queue_);
    Post({[promise](DocumentEngine& engine) { promise.Set(engine.CheckDependencies()); },
          [promise] {
            promise.Set({DependencyStatus::UnavailableOther, kClosedError});
          }});
    return promise.GetFuture();
  }

  Future<Result<DocumentSnapshot>> Read(std::string collection, std::string id) override {
    return Run<DocumentSnapshot>(
        [collection = std::move(collection), id = std::move(id)](DocumentEngine& engine) {
          return engine.Read(collection, id);
        });
  }

  Future<Result<void>> Write(std::string collection, std::string id,
                             DocumentFields fields) override {
    return Run<void>([collection = std::move(collection), id = std::move(id),
                      fields = std::move(fields)](DocumentEngine& engine) {
      return engine.Write(collection, id, fields);
    });
  }

  Future<Result<void>> Update(std::string collection, std::string id,
                              DocumentFields fields) override {
    return Run<void>([collection = std::move(collection), id = std::move(id),
                      fields = std::move(fields)](DocumentEngine& engine) {
      return engine.Update(collection, id, fields);
    });
  }

  Future<Result<std::vector<DocumentSnapshot>>> ReadAll(std::string collection,
                                                        std::size_t limit) override {
    return Run<std::vector<DocumentSnapshot>>(
        [collection = std::move(collection), limit](DocumentEngine& engine) {
          return engine.ReadAll(collection, limit);
        });
  }

  Future<Result<std::vector<DocumentSnapshot>>> QueryTop(std::string collection, std::string field,
                                                         std::size_t limit) override {
    return Run<std::vector<DocumentSnapshot>>(
        [collection = std::move(collection), field = std::move(field),
         limit](DocumentEngine& engine) { return engine.QueryTop(collection, field, limit); });
  }

 private:
  struct Task {
    std::function<void(DocumentEngine&)> run;  // on the worker
    std::function<void()> cancel;              // when the store closes before it ran
  };

  template <typename T, typename Operation>
  Future<Result<T>> Run(Operation operation) {
    Promise<Result<T>> promise(queue_);
    Post({[promise, operation = std::move(operation)](DocumentEngine& engine) {
            promise.Set(operation(engine));
          },
          [promise] { promise.Set(Error{kClosedError}); }});
    return promise.GetFuture();
  }

  void Post(Task task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

  void Work() {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (stopping_) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task.run(*engine_);
    }
  }

  std::unique_ptr<DocumentEngine> engine_;  // touched by the worker only
  MainThreadQueue& queue_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;  // guarded by mutex_
  bool stopping_ = false;   // guarded by mutex_
  std::thread worker_;      // last: starts once everything above is made
};

}  // namespace

std::unique_ptr<DocumentStore> MakeThreadedDocumentStore(std::unique_ptr<DocumentEngine> engine,
                                                         MainThreadQueue& queue) {
  return std::make_unique<ThreadedDocumentStore>(std::move(engine), queue);
}

Result<StoreAddress> ParseStoreAddress(std::string_view text) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (text.substr(0, kSqlite.size()) == kSqlite) {
    const std::string_view path = text.substr(kSqlite.size());
    if (path.empty()) return Error{"the store address \"sqlite:\" names no file"};
    return StoreAddress{StoreAddress::Kind::Sqlite, std::string(path)};
  }
  for (std::string_view scheme : {"postgresql://", "postgres://"})
    if (text.substr(0, scheme.size()) == scheme)
      return StoreAddress{StoreAddress::Kind::Postgres, std::string(text)};
  // The text may hold a password: name only the forms that are understood.
  return Error{"a store address is sqlite:PATH, postgresql://... or postgres://..."};
}

Result<StoreAddress> ChooseStoreAddress(std::string_view setting, std::string_view dataFolder) {
  const char* variable = std::getenv(kDocumentStoreVariable);
  if (variable != nullptr && *variable != '\0') return ParseStoreAddress(variable);
  if (!setting.empty()) return ParseStoreAddress(setting);
  return StoreAddress{StoreAddress::Kind::Sqlite,
                      std::string(dataFolder) + "/" + kEmbeddedStoreFile};
}

}  // namespace quorrel
