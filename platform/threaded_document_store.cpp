// The document store over an engine on its own worker thread.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/closable_replies.h"
#include "platform/document_store.h"
#include "platform/log.h"

namespace quorrel {

namespace {

// Runs blocking engine calls one after another on a worker thread, so the caller gets a future at
// once instead of waiting for the database. A public call wraps its engine call and a closable
// reply in a task; the worker takes tasks from a queue guarded by the worker's mutex. Destruction
// first closes the reply book, then stops the worker and waits for it only a limited time. The
// functions at the end choose and parse the address that tells which kind of store to open.
constexpr const char* kClosedError = "the document store was closed";

// The worker's side, shared with its thread: a worker left behind at quitting keeps its engine.
struct Worker {
  explicit Worker(std::unique_ptr<DocumentEngine> e) : engine(std::move(e)) {}
  std::unique_ptr<DocumentEngine> engine;  // touched by the worker only
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finished;
  // Taken from the front and added at the back, so calls reach the engine in the order they were
  // posted.
  std::deque<std::function<void(DocumentEngine&)>> tasks;  // guarded by mutex
  bool stopping = false;                                   // guarded by mutex
  bool done = false;                                       // guarded by mutex

  void Run() {
    for (;;) {
      std::function<void(DocumentEngine&)> task;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !tasks.empty(); });
        // Tested before the queue is touched: once stopping is set, tasks that have not started
        // are never run.
        if (stopping) break;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      // Runs with the mutex released, so a slow engine call blocks neither Post nor the
      // destructor's locking.
      task(*engine);
    }
    std::lock_guard lock(mutex);
    done = true;
    finished.notify_all();
  }
};

class ThreadedDocumentStore final : public DocumentStore {
 public:
  ThreadedDocumentStore(std::unique_ptr<DocumentEngine> engine, MainThreadQueue& queue,
                        std::chrono::milliseconds quitWait)
      : queue_(queue),
        quitWait_(quitWait),
        book_(std::make_shared<ReplyBook>()),
        worker_(std::make_shared<Worker>(std::move(engine))),
        thread_([worker = worker_] { worker->Run(); }) {}

  ~ThreadedDocumentStore() override {
    // Every answer not yet given is "closed" now; a call still under way answers nobody.
    book_->Close();
    std::unique_lock lock(worker_->mutex);
    // Set under the mutex; otherwise the worker could test its condition, miss the change and then
    // sleep through the notification.
    worker_->stopping = true;
    worker_->tasks.clear();
    worker_->wake.notify_one();
    // Waiting releases the mutex, which the worker needs to set done. The condition is tested
    // before any sleep, so a worker that has already finished costs no wait.
    const bool stopped =
        worker_->finished.wait_for(lock, quitWait_, [this] { return worker_->done; });
    lock.unlock();
    if (stopped) {
      thread_.join();
    } else {
      // A server that does not answer holds the call; quitting does not wait for it.
      log::Warning("[DocumentStore] the store's worker is still in a call and is left behind");
      // A std::thread destroyed while still joinable ends the program. The detached thread's
      // lambda holds its own shared pointer to the Worker, so mutex and engine live until the call
      // returns.
      thread_.detach();
    }
  }

  Future<DependencyReport> CheckDependencies() override {
    Promise<DependencyReport> promise(queue_);
    // The answer for a closed store is fixed here, before the task is queued. This call does not
    // go through Run because its future carries a bare report, not a Result.
    ClosableReply<DependencyReport> reply(book_, promise,
                                          {DependencyStatus::UnavailableOther, kClosedError});
    Post([reply](DocumentEngine& engine) { reply.Set(engine.CheckDependencies()); });
    return promise.GetFuture();
  }

  Future<Result<DocumentSnapshot>> Read(std::string collection, std::string id) override {
    // The strings are moved into the task because it runs later on the worker, after this call's
    // parameters are gone.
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
  // Turns an engine operation into a future: the task runs the operation on the worker and gives
  // its result to the reply. It captures the reply and the operation but not this, since a task
  // under way can outlive the store.
  template <typename T, typename Operation>
  Future<Result<T>> Run(Operation operation) {
    Promise<Result<T>> promise(queue_);
    ClosableReply<Result<T>> reply(book_, promise, Error{kClosedError});
    Post([reply, operation = std::move(operation)](DocumentEngine& engine) {
      reply.Set(operation(engine));
    });
    return promise.GetFuture();
  }

  void Post(std::function<void(DocumentEngine&)> task) {
    {
      std::lock_guard lock(worker_->mutex);
      if (worker_->stopping) return;
      worker_->tasks.push_back(std::move(task));
    }
    // Notified after the mutex is released, so the woken worker does not at once block on it.
    worker_->wake.notify_one();
  }

  MainThreadQueue& queue_;
  std::chrono::milliseconds quitWait_;
  std::shared_ptr<ReplyBook> book_;
  std::shared_ptr<Worker> worker_;
  std::thread thread_;  // last: starts once everything above is made
};

}  // namespace

std::unique_ptr<DocumentStore> MakeThreadedDocumentStore(std::unique_ptr<DocumentEngine> engine,
                                                         MainThreadQueue& queue,
                                                         std::chrono::milliseconds quitWait) {
  return std::make_unique<ThreadedDocumentStore>(std::move(engine), queue, quitWait);
}

// Matches prefixes exactly, including case. "sqlite:data/a.db" gives the path "data/a.db", while a
// postgres address keeps its whole text, scheme included.
Result<StoreAddress> ParseStoreAddress(std::string_view text) {
  constexpr std::string_view kSqlite = "sqlite:";
  // substr clamps to the text's length, so a shorter text such as "sql" simply compares unequal.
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

// The environment variable wins over the setting, and the setting over the file in the data
// folder. A malformed value is returned as an error; it does not fall through to the next choice.
Result<StoreAddress> ChooseStoreAddress(std::string_view setting, std::string_view dataFolder) {
  const char* variable = std::getenv(kDocumentStoreVariable);
  // A variable that is set but empty counts as unset.
  if (variable != nullptr && *variable != '\0') return ParseStoreAddress(variable);
  if (!setting.empty()) return ParseStoreAddress(setting);
  return StoreAddress{StoreAddress::Kind::Sqlite,
                      std::string(dataFolder) + "/" + kEmbeddedStoreFile, /*embedded=*/true};
}

}  // namespace quorrel
