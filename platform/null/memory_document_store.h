#pragma once
// Document stores for tests and headless runs, with no file and no server.
//
// MakeMemoryDocumentEngine: an engine that keeps documents in memory and behaves exactly as the
// SQLite and PostgreSQL engines do (the backend test table runs against it too); like SQLite's it
// has no roles, so it takes no schema (a device's view of it: device_document_engine.h).
//
// RecordingDocumentStore: the asynchronous store over such an engine, run on the calling thread
// (no worker), so a test decides when results arrive: each operation's result reaches its future
// on the main-thread queue's next run. It records every call and can be told to fail:
//
//   MainThreadQueue queue;
//   RecordingDocumentStore store(queue);
//   store.Seed("players", "a", {{"score", DocumentValue::Integer(3)}});
//   store.FailNext("Read", "the network is down");
//   auto read = store.Read("players", "a");
//   queue.RunPending();                 // read.Get() is now the error
//   store.calls();                      // {"Read players/a"}

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/document_store.h"

namespace quorrel {

std::unique_ptr<DocumentEngine> MakeMemoryDocumentEngine();

class RecordingDocumentStore final : public DocumentStore {
 public:
  explicit RecordingDocumentStore(MainThreadQueue& queue);

  Future<DependencyReport> CheckDependencies() override;
  Future<Result<DocumentSnapshot>> Read(std::string collection, std::string id) override;
  Future<Result<void>> Write(std::string collection, std::string id,
                             DocumentFields fields) override;
  Future<Result<void>> Update(std::string collection, std::string id,
                              DocumentFields fields) override;
  Future<Result<std::vector<DocumentSnapshot>>> ReadAll(std::string collection,
                                                        std::size_t limit) override;
  Future<Result<std::vector<DocumentSnapshot>>> QueryTop(std::string collection, std::string field,
                                                         std::size_t limit) override;

  // Puts a document in place without recording a call.
  void Seed(const std::string& collection, const std::string& id, DocumentFields fields);
  // The report CheckDependencies gives (Available by default).
  void SetDependencyReport(DependencyReport report) { report_ = std::move(report); }
  // The next call of `operation` ("Read", "Write", "Update", "ReadAll", "QueryTop") fails with
  // `error` and changes nothing.
  void FailNext(const std::string& operation, std::string error);

  // "CheckDependencies", "Read players/a", "Write players/a", "Update players/a",
  // "ReadAll players", "QueryTop players score 5", in call order.
  const std::vector<std::string>& calls() const { return calls_; }
  // Direct, synchronous access to the documents, for assertions.
  DocumentEngine& engine() { return *engine_; }

 private:
  template <typename T, typename Operation>
  Future<Result<T>> Answer(const std::string& operation, std::string call, Operation run);

  MainThreadQueue& queue_;
  std::unique_ptr<DocumentEngine> engine_;
  DependencyReport report_{DependencyStatus::Available, {}};
  std::map<std::string, std::string> failures_;
  std::vector<std::string> calls_;
};

}  // namespace quorrel
