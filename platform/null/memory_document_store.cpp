/*
 * Keeps documents in nested ordered maps, from collection to id to fields, and puts a future-based
 * store on top for tests. The engine checks names first and then works directly on the maps. The
 * store notes each call, takes a failure planted by FailNext or else runs the engine at once on
 * the calling thread, and sets a promise tied to the queue. The documents have therefore already
 * changed by the time the caller sees the result.
 */
#include "platform/null/memory_document_store.h"

#include <algorithm>
#include <utility>

#include "platform/format.h"

namespace quorrel {

namespace {

class MemoryDocumentEngine final : public DocumentEngine {
 public:
  DependencyReport CheckDependencies() override { return {DependencyStatus::Available, {}}; }

  Result<DocumentSnapshot> Read(std::string_view collection, std::string_view id) override {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    DocumentSnapshot snapshot{std::string(id), false, {}};
    if (const DocumentFields* found = Find(collection, id)) {
      snapshot.exists = true;
      snapshot.fields = *found;
    }
    return snapshot;
  }

  Result<void> Write(std::string_view collection, std::string_view id,
                     const DocumentFields& fields) override {
    QUORREL_TRY(CheckWrite(collection, id, fields));
    // Creates the collection and the document on first use. The assignment replaces the whole
    // field set: writing {a: 3} over {a: 1, b: 2} leaves only a, whereas Update would keep b.
    collections_[std::string(collection)][std::string(id)] = fields;
    return {};
  }

  Result<void> Update(std::string_view collection, std::string_view id,
                      const DocumentFields& fields) override {
    QUORREL_TRY(CheckWrite(collection, id, fields));
    DocumentFields* found = Find(collection, id);
    if (found == nullptr) return Error{Format("no document {0} in collection {1}", id, collection)};
    for (const auto& [name, value] : fields) (*found)[name] = value;
    return {};
  }

  Result<std::vector<DocumentSnapshot>> ReadAll(std::string_view collection,
                                                std::size_t limit) override {
    QUORREL_TRY(CheckDocumentName("collection name", collection));
    std::vector<DocumentSnapshot> documents;
    const auto found = collections_.find(collection);
    if (found != collections_.end())
      for (const auto& [id, fields] : found->second) {
        // Tested before adding, so a limit of 0 gives an empty list; otherwise the lowest ids in
        // byte order are kept.
        if (documents.size() == limit) break;
        documents.push_back({id, true, fields});
      }
    return documents;
  }

  Result<std::vector<DocumentSnapshot>> QueryTop(std::string_view collection,
                                                 std::string_view field,
                                                 std::size_t limit) override {
    QUORREL_TRY(CheckQuery(collection, field, limit));
    // Everything is read because the limit may only apply after sorting: the highest value can
    // belong to the last id. ReadAll's one error is a refused collection name, so using
    // all.value() unchecked relies on CheckQuery having refused such names already.
    Result<std::vector<DocumentSnapshot>> all = ReadAll(collection, kAllDocuments);
    std::vector<DocumentSnapshot> numbered;
    for (DocumentSnapshot& document : all.value())
      if (document.Field(field).IsNumber()) numbered.push_back(std::move(document));
    // Integers and floating values are compared in one type. long double is never less precise
    // than double, in which 9007199254740993 would become 9007199254740992 and tie with its
    // neighbour.
    const auto number = [&](const DocumentSnapshot& document) {
      const DocumentValue& value = document.Field(field);
      return value.kind() == DocumentValue::Kind::Integer
                 ? static_cast<long double>(value.integer())
                 : static_cast<long double>(value.floating());
    };
    // Ids come sorted from ReadAll; a stable sort keeps them in order among equal values.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [&](const auto& a, const auto& b) { return number(a) > number(b); });
    // Values a: 3, b: 9, c: 9 with a limit of 2 give b, then c.
    if (numbered.size() > limit) numbered.resize(limit);
    return numbered;
  }

  Result<void> Migrate() override { return {}; }

  // A missing collection or document is not an error but false. A collection emptied here stays in
  // the map, yet reads the same as one that never existed.
  Result<bool> Delete(std::string_view collection, std::string_view id) override {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    const auto found = collections_.find(collection);
    if (found == collections_.end()) return false;
    const auto document = found->second.find(id);
    if (document == found->second.end()) return false;
    found->second.erase(document);
    return true;
  }

 private:
  static Result<void> CheckWrite(std::string_view collection, std::string_view id,
                                 const DocumentFields& fields) {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    return CheckDocumentFields(fields);
  }

  // Returns null for a missing collection as well as a missing document, and never inserts, unlike
  // operator[]. The pointer leads into the map itself, so Update can change fields through it; it
  // is valid until that document is erased.
  DocumentFields* Find(std::string_view collection, std::string_view id) {
    const auto found = collections_.find(collection);
    if (found == collections_.end()) return nullptr;
    const auto document = found->second.find(id);
    return document == found->second.end() ? nullptr : &document->second;
  }

  // std::map orders by bytes, as the other engines list ids.
  std::map<std::string, std::map<std::string, DocumentFields, std::less<>>, std::less<>>
      collections_;
};

}  // namespace

std::unique_ptr<DocumentEngine> MakeMemoryDocumentEngine() {
  return std::make_unique<MemoryDocumentEngine>();
}

RecordingDocumentStore::RecordingDocumentStore(MainThreadQueue& queue)
    : queue_(queue), engine_(MakeMemoryDocumentEngine()) {}

// The call is recorded before the outcome is chosen, so failed calls show up in calls() too. A
// planted failure skips `run`, which leaves the documents untouched, and is then used up. `run`
// finishes before this returns, which is why callers can pass lambdas that capture their
// parameters by reference.
template <typename T, typename Operation>
Future<Result<T>> RecordingDocumentStore::Answer(const std::string& operation, std::string call,
                                                 Operation run) {
  calls_.push_back(std::move(call));
  Promise<Result<T>> promise(queue_);
  const auto failure = failures_.find(operation);
  if (failure != failures_.end()) {
    promise.Set(Error{failure->second});
    // Erased only after the error text has been read, since erasing invalidates the iterator.
    failures_.erase(failure);
  } else {
    promise.Set(run());
  }
  return promise.GetFuture();
}

// Does not go through Answer, so FailNext has no effect here; SetDependencyReport sets the
// outcome.
Future<DependencyReport> RecordingDocumentStore::CheckDependencies() {
  calls_.push_back("CheckDependencies");
  return MakeReadyFuture(queue_, report_);
}

Future<Result<DocumentSnapshot>> RecordingDocumentStore::Read(std::string collection,
                                                              std::string id) {
  return Answer<DocumentSnapshot>("Read", "Read " + collection + "/" + id,
                                  [&] { return engine_->Read(collection, id); });
}

Future<Result<void>> RecordingDocumentStore::Write(std::string collection, std::string id,
                                                   DocumentFields fields) {
  return Answer<void>("Write", "Write " + collection + "/" + id,
                      [&] { return engine_->Write(collection, id, fields); });
}

Future<Result<void>> RecordingDocumentStore::Update(std::string collection, std::string id,
                                                    DocumentFields fields) {
  return Answer<void>("Update", "Update " + collection + "/" + id,
                      [&] { return engine_->Update(collection, id, fields); });
}

Future<Result<std::vector<DocumentSnapshot>>> RecordingDocumentStore::ReadAll(
    std::string collection, std::size_t limit) {
  return Answer<std::vector<DocumentSnapshot>>("ReadAll", "ReadAll " + collection,
                                               [&] { return engine_->ReadAll(collection, limit); });
}

Future<Result<std::vector<DocumentSnapshot>>> RecordingDocumentStore::QueryTop(
    std::string collection, std::string field, std::size_t limit) {
  return Answer<std::vector<DocumentSnapshot>>(
      "QueryTop", Format("QueryTop {0} {1} {2}", collection, field, limit),
      [&] { return engine_->QueryTop(collection, field, limit); });
}

void RecordingDocumentStore::Seed(const std::string& collection, const std::string& id,
                                  DocumentFields fields) {
  (void)engine_->Write(collection, id, fields);
}

// Holds one failure per operation: a second call for the same operation before it is used replaces
// the first text, while other operations keep theirs.
void RecordingDocumentStore::FailNext(const std::string& operation, std::string error) {
  failures_[operation] = std::move(error);
}

}  // namespace quorrel
