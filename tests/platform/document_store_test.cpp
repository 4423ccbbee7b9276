// The asynchronous document store: results on the main thread, in order, none ever lost.
#include "platform/document_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "platform/null/memory_document_store.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "tests/common/await_future.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::AwaitFuture;
using testing::TempFolder;

std::unique_ptr<DocumentEngine> SqliteAt(const std::string& path) {
  SqliteStoreOptions options;
  options.path = path;
  return MakeSqliteDocumentEngine(options);
}

TEST(ThreadedDocumentStore, ResultsArriveOnTheMainThreadInTheOrderStarted) {
  TempFolder folder;
  MainThreadQueue queue;
  auto store = MakeThreadedDocumentStore(SqliteAt(folder.File("documents.db")), queue);
  const std::thread::id mainThread = std::this_thread::get_id();

  // Started together, finished in order: the read sees the write and the update.
  auto write = store->Write(
      "users", "me",
      {{"userName", DocumentValue::Text("Guest")}, {"totalStars", DocumentValue::Integer(0)}});
  // Names only totalStars, so the Guest check further down also shows that an update leaves the
  // document's other fields as they were.
  auto update = store->Update("users", "me", {{"totalStars", DocumentValue::Integer(12)}});
  auto read = store->Read("users", "me");
  auto top = store->QueryTop("users", "totalStars", 5);
  // The callbacks below hold references to these two vectors, so both must stay alive until the
  // queue has run the callbacks.
  std::vector<std::string> order;
  std::vector<std::thread::id> threads;
  write.Then([&](const Result<void>&) {
    order.push_back("write");
    threads.push_back(std::this_thread::get_id());
  });
  update.Then([&](const Result<void>&) {
    order.push_back("update");
    threads.push_back(std::this_thread::get_id());
  });
  read.Then([&](const Result<DocumentSnapshot>&) {
    order.push_back("read");
    threads.push_back(std::this_thread::get_id());
  });
  // top was started last and results keep the order of the calls, so once it is there the three
  // before it have their results too. RunPending then runs callbacks that may still be waiting in
  // the queue.
  ASSERT_TRUE(AwaitFuture(queue, top));
  queue.RunPending();

  EXPECT_EQ(order, (std::vector<std::string>{"write", "update", "read"}));
  for (const std::thread::id& thread : threads) EXPECT_EQ(thread, mainThread);
  ASSERT_TRUE(read.Get().ok()) << read.Get().error();
  // The write stored 0 and the update 12, so reading 12 proves that the read ran after both.
  EXPECT_EQ(read.Get().value().Field("totalStars"), DocumentValue::Integer(12));
  ASSERT_TRUE(top.Get().ok());
  // The limit of 5 is an upper bound; with one document in the collection, one comes back.
  ASSERT_EQ(top.Get().value().size(), 1u);
  EXPECT_EQ(top.Get().value()[0].Field("userName"), DocumentValue::Text("Guest"));

  auto all = store->ReadAll("users");
  auto check = store->CheckDependencies();
  // Waiting for the later call is enough: ReadAll was started first, so it must be ready by then
  // without a wait of its own.
  ASSERT_TRUE(AwaitFuture(queue, check));
  EXPECT_EQ(check.Get().status, DependencyStatus::Available);
  ASSERT_TRUE(all.Ready());
  EXPECT_EQ(all.Get().value().size(), 1u);
}

TEST(ThreadedDocumentStore, AStoreThatCannotBeOpenedReportsItThroughTheFutures) {
  TempFolder folder;
  MainThreadQueue queue;
  // Nothing creates the folder "missing", so SQLite has no place to put the database file.
  auto store = MakeThreadedDocumentStore(SqliteAt(folder.File("missing/documents.db")), queue);
  auto check = store->CheckDependencies();
  auto read = store->Read("remote_data", "android_data");
  // Again the wait is on the last call; the dependency check started before it must be ready by
  // then.
  ASSERT_TRUE(AwaitFuture(queue, read));
  ASSERT_TRUE(check.Ready());
  EXPECT_EQ(check.Get().status, DependencyStatus::Unreachable);
  ASSERT_FALSE(read.Get().ok());
  // Looks for a part of the message, so the store may add the path or the system's reason around
  // it.
  EXPECT_NE(read.Get().error().find("cannot open the document store"), std::string::npos);
}

TEST(ThreadedDocumentStore, ClosingTheStoreCompletesEveryFuture) {
  TempFolder folder;
  MainThreadQueue queue;
  auto store = MakeThreadedDocumentStore(SqliteAt(folder.File("documents.db")), queue);
  std::vector<Future<Result<void>>> writes;
  // Fifty calls started without waiting make it likely that some are still queued when the store
  // closes. Each has its own document id, u0 to u49, and no fields.
  for (int i = 0; i < 50; ++i) writes.push_back(store->Write("users", "u" + std::to_string(i), {}));
  auto check = store->CheckDependencies();
  store.reset();  // some ran, the rest were cancelled; none may be left waiting
  // The queue is declared before the store and outlives it, so answers posted while closing can
  // still be delivered here.
  queue.RunPending();
  for (const auto& write : writes) {
    ASSERT_TRUE(write.Ready());
    // How many writes ran before the close depends on timing, so success and cancellation are both
    // accepted. A write that failed must give the closing as its reason, though.
    if (!write.Get().ok()) {
      EXPECT_EQ(write.Get().error(), "the document store was closed");
    }
  }
  ASSERT_TRUE(check.Ready());
}

// An engine whose reads never return until the test lets them, like a server that stopped
// answering in the middle of a query.
class StuckEngine final : public DocumentEngine {
 public:
  // Shared by the test and the engine. The mutex guards open, which the condition variable waits
  // for; entered is atomic instead, because the test polls it without taking the lock.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<bool> entered{false};
  };
  explicit StuckEngine(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  DependencyReport CheckDependencies() override { return {DependencyStatus::Available, ""}; }
  Result<DocumentSnapshot> Read(std::string_view, std::string_view) override {
    // Set before blocking, so that when the test sees it, the call is known to be inside the
    // engine and no longer waiting in the store's queue.
    gate_->entered = true;
    std::unique_lock lock(gate_->mutex);
    // The predicate makes the wait ignore spurious wakeups and return at once if the gate was
    // opened before the wait began.
    gate_->opened.wait(lock, [this] { return gate_->open; });
    return DocumentSnapshot{};
  }
  Result<void> Write(std::string_view, std::string_view, const DocumentFields&) override {
    return {};
  }
  Result<void> Update(std::string_view, std::string_view, const DocumentFields&) override {
    return {};
  }
  Result<std::vector<DocumentSnapshot>> ReadAll(std::string_view, std::size_t) override {
    return std::vector<DocumentSnapshot>{};
  }
  Result<std::vector<DocumentSnapshot>> QueryTop(std::string_view, std::string_view,
                                                 std::size_t) override {
    return std::vector<DocumentSnapshot>{};
  }
  Result<void> Migrate() override { return {}; }
  Result<bool> Delete(std::string_view, std::string_view) override { return false; }

 private:
  // Shared ownership, because the blocked Read may still use the mutex and the condition after the
  // test has let go of its own pointer.
  std::shared_ptr<Gate> gate_;
};

TEST(ThreadedDocumentStore, ClosingWhileACallNeverReturnsEndsAndAnswersEveryFuture) {
  MainThreadQueue queue;
  auto gate = std::make_shared<StuckEngine::Gate>();
  // The 100 ms given to the store are far below the 20 s that the test allows for closing, so a
  // slow machine does not fail it.
  auto store = MakeThreadedDocumentStore(std::make_unique<StuckEngine>(gate), queue,
                                         std::chrono::milliseconds(100));
  auto stuck = store->Read("users", "a");
  // The engine's Write returns success at once, so the closing error expected for this call below
  // shows that it was still queued behind the stuck read.
  auto after = store->Write("users", "b", {});
  while (!gate->entered) std::this_thread::yield();
  // The close runs on a thread of its own so that its end can be awaited with a limit. The test
  // does not touch store again until that wait is over.
  auto quit = std::async(std::launch::async, [&] { store.reset(); });
  ASSERT_EQ(quit.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  queue.RunPending();
  ASSERT_TRUE(stuck.Ready() && after.Ready());
  EXPECT_EQ(stuck.Get().error(), "the document store was closed");
  EXPECT_EQ(after.Get().error(), "the document store was closed");
  // The call left behind ends later and answers nobody.
  {
    // Changed under the mutex so that the waiting Read cannot check the flag, miss the change and
    // then sleep through the notification.
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
  // Nothing waits for the released Read to return, so the count has to be zero whether or not that
  // call has ended yet.
  EXPECT_EQ(queue.OutstandingCount(), 0u);
}

TEST(RecordingDocumentStore, RecordsCallsFailsOnRequestAndAnswersOnTheNextQueueRun) {
  MainThreadQueue queue;
  RecordingDocumentStore store(queue);
  store.Seed("users", "a", {{"totalStars", DocumentValue::Integer(3)}});
  // Applies to one call: of the two equal reads below, the first gets this error and the second
  // finds the seeded 3.
  store.FailNext("Read", "the network is down");

  auto failed = store.Read("users", "a");
  auto read = store.Read("users", "a");
  // Document b was never seeded, so the update has to fail instead of creating it. That is also
  // why QueryTop finds one document and not two.
  auto update = store.Update("users", "b", {{"totalStars", DocumentValue::Integer(1)}});
  auto top = store.QueryTop("users", "totalStars", 5);
  EXPECT_FALSE(failed.Ready());  // never inside the call
  queue.RunPending();
  ASSERT_TRUE(failed.Ready() && read.Ready() && update.Ready() && top.Ready());
  EXPECT_EQ(failed.Get().error(), "the network is down");
  EXPECT_EQ(read.Get().value().Field("totalStars"), DocumentValue::Integer(3));
  EXPECT_EQ(update.Get().error(), "no document b in collection users");
  EXPECT_EQ(top.Get().value().size(), 1u);
  // The failed read and the failed update are recorded as well, in call order. A query's entry
  // includes its field and limit, while an update's entry leaves out the fields written.
  EXPECT_EQ(store.calls(),
            (std::vector<std::string>{"Read users/a", "Read users/a", "Update users/b",
                                      "QueryTop users totalStars 5"}));

  store.SetDependencyReport({DependencyStatus::Unreachable, "offline"});
  auto check = store.CheckDependencies();
  queue.RunPending();
  EXPECT_EQ(check.Get().status, DependencyStatus::Unreachable);
}

TEST(StoreAddress, ParsesTheTwoFormsAndLetsTheEnvironmentWin) {
  // For a refused text only ok and the error are checked; kind and location in those rows are
  // fillers.
  struct Case {
    const char* text;
    bool ok;
    StoreAddress::Kind kind;
    const char* location;
  };
  // The sqlite: prefix is cut off and the rest is the path, absolute or relative, but a PostgreSQL
  // address is kept whole with its scheme. A prefix without a path, another scheme and the
  // key=value form are refused.
  const std::vector<Case> cases = {
      {"sqlite:/data/documents.db", true, StoreAddress::Kind::Sqlite, "/data/documents.db"},
      {"sqlite:relative.db", true, StoreAddress::Kind::Sqlite, "relative.db"},
      {"postgresql://game@db.example/quorrel", true, StoreAddress::Kind::Postgres,
       "postgresql://game@db.example/quorrel"},
      {"postgres://h/d", true, StoreAddress::Kind::Postgres, "postgres://h/d"},
      {"sqlite:", false, StoreAddress::Kind::Sqlite, ""},
      {"mysql://x:secret@h/d", false, StoreAddress::Kind::Sqlite, ""},
      {"host=h password=secret", false, StoreAddress::Kind::Sqlite, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<StoreAddress> address = ParseStoreAddress(c.text);
    ASSERT_EQ(address.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(address.value().kind, c.kind);
      EXPECT_EQ(address.value().location, c.location);
    } else {
      // A refused address may hold a password, as two of the rows do, so the error must not repeat
      // it.
      EXPECT_EQ(address.error().find("secret"), std::string::npos);
    }
  }

  // Cleared first, so a value set on the machine running the tests cannot decide the next two
  // checks.
  unsetenv(kDocumentStoreVariable);
  // An empty setting falls back to documents.db in the folder given as the second argument.
  EXPECT_EQ(ChooseStoreAddress("", "/home/p/.local/share/quorrel").value().location,
            "/home/p/.local/share/quorrel/documents.db");
  EXPECT_EQ(ChooseStoreAddress("postgres://h/d", "/x").value().kind, StoreAddress::Kind::Postgres);
  setenv(kDocumentStoreVariable, "sqlite:/elsewhere.db", 1);
  // The setting names a PostgreSQL server, yet the SQLite path from the variable comes back.
  EXPECT_EQ(ChooseStoreAddress("postgres://h/d", "/x").value().location, "/elsewhere.db");
  // The environment belongs to the whole process, so the variable is removed again for tests that
  // run later.
  unsetenv(kDocumentStoreVariable);
}

}  // namespace
}  // namespace quorrel
