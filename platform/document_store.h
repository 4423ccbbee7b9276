#pragma once
// The game's document store: collections of documents named by id, each document a map of
// fields (text, whole number, float, boolean, null; platform/document.h). Every operation starts
// at once and completes later on the main thread, through the main-thread queue, as a
// Future<Result<...>>; nothing waits inside a frame. The real stores run their engine
// (platform/document_engine.h: SQLite embedded, PostgreSQL shared) on one worker thread of their
// own, so operations complete in the order they were started.
//
//   DocumentStore& store = ...;
//   store.Read("players", playerID).Then([](const Result<DocumentSnapshot>& read) {
//     if (!read.ok()) { log::Error("Error fetching document: " + read.error()); return; }
//     if (!read.value().exists) { ... }
//     std::int32_t score = read.value().Field("score").ToInt32();
//   });
//   // or, inside a routine: Result<DocumentSnapshot> read = co_await store.Read(...);
//
// What each operation does (the same for every backend):
// - CheckDependencies: whether the store can be used (DependencyReport; never fails as such).
// - Read: one document; a missing one is a success with `exists` false and no fields.
// - Write: the whole document, replacing every field it had (creating it when absent).
// - Update: the named fields of an existing document, keeping the others; an absent document is
//   an error ("no document <id> in collection <collection>") and nothing is created.
// - ReadAll: the documents of a collection, by id in byte order (stable from run to run), at most
//   `limit` of them.
// - Reads keep to the limits of writes: a stored document over them is refused by Read and left
//   out of ReadAll and QueryTop (platform/document.h).
// - QueryTop: the documents whose `field` holds a number, highest first, equal values by id,
//   at most `limit` (1 to kMaxQueryLimit); the ordered indexes of the store's schema
//   (platform/document_schema.h) serve it on a shared server.
// Errors are texts for the log: names refused by CheckDocumentPath/CheckDocumentFields, a store
// that cannot be opened or reached, a lost connection (the next operation connects again).
//
// The store names no collection: the game's are those of its schema (store_schema/game_schema.h).

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document.h"
#include "platform/document_engine.h"
#include "platform/future.h"
#include "platform/main_thread_queue.h"
#include "platform/result.h"

namespace quorrel {

class DocumentStore {
 public:
  virtual ~DocumentStore() = default;

  virtual Future<DependencyReport> CheckDependencies() = 0;
  virtual Future<Result<DocumentSnapshot>> Read(std::string collection, std::string id) = 0;
  virtual Future<Result<void>> Write(std::string collection, std::string id,
                                     DocumentFields fields) = 0;
  virtual Future<Result<void>> Update(std::string collection, std::string id,
                                      DocumentFields fields) = 0;
  virtual Future<Result<std::vector<DocumentSnapshot>>> ReadAll(
      std::string collection, std::size_t limit = kAllDocuments) = 0;
  virtual Future<Result<std::vector<DocumentSnapshot>>> QueryTop(std::string collection,
                                                                 std::string field,
                                                                 std::size_t limit) = 0;
};

// Runs `engine` on a worker thread of its own and completes every future through `queue`, which
// must outlive the store. Destroying the store completes every operation not yet answered with
// the error "the document store was closed" (dependency checks with UnavailableOther) and waits
// at most `quitWait` for the operation under way; a worker still in it then (a server that does
// not answer) is left behind, answering nobody, so quitting never hangs on the store.
inline constexpr std::chrono::milliseconds kStoreQuitWait{1500};
std::unique_ptr<DocumentStore> MakeThreadedDocumentStore(
    std::unique_ptr<DocumentEngine> engine, MainThreadQueue& queue,
    std::chrono::milliseconds quitWait = kStoreQuitWait);

// Where the store lives. The environment variable kDocumentStoreVariable wins, then `setting`
// (the game's content setting), then the embedded file kEmbeddedStoreFile in `dataFolder`.
// Accepted forms: "sqlite:PATH", "postgresql://..." or "postgres://..." (a libpq URI).
inline constexpr const char* kDocumentStoreVariable = "QUORREL_DOCUMENT_STORE";
inline constexpr const char* kEmbeddedStoreFile = "documents.db";

struct StoreAddress {
  enum class Kind { Sqlite, Postgres };
  Kind kind = Kind::Sqlite;
  std::string location;   // the file for SQLite, the whole connection string for PostgreSQL
  bool embedded = false;  // the game's own file in the data folder (no setting named a store)
};

Result<StoreAddress> ParseStoreAddress(std::string_view text);
Result<StoreAddress> ChooseStoreAddress(std::string_view setting, std::string_view dataFolder);

}  // namespace quorrel
