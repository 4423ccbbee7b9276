#pragma once
// The synchronous side of a document store backend. An engine answers one call at a time on the
// thread that calls it; the asynchronous store (document_store.h) runs it on its own worker
// thread, and the operator tool calls it directly. The game never calls an engine itself.
//
// Every engine behaves the same way (the backend tests run one table of cases against each):
// - Names and fields are checked with CheckDocumentPath/CheckDocumentFields before anything is
//   stored; a refused call changes nothing and its error names the problem.
// - Write replaces the whole document (creating it when absent). Update sets the named fields of
//   an existing document and keeps the others; updating an absent document is an error
//   ("no document <id> in collection <collection>") that changes nothing. Each is atomic.
// - ReadAll lists a collection's documents by id in byte order, at most `limit` of them.
// - Reads keep to the limits of writes (platform/document.h): a stored document over them (put
//   there past our writers) is never read whole; Read refuses it and lists leave it out.
// - QueryTop lists the documents whose field `field` holds a number (whole or float; other kinds
//   and absent fields are left out), highest first; equal values by id in byte order; at most
//   `limit` documents (1 to kMaxQueryLimit).
// - A lost connection or a locked or unreadable file is an error of that call, never a crash; the
//   next call tries again from the start.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document.h"
#include "platform/result.h"

namespace quorrel {

// What the dependency check found.
enum class DependencyStatus {
  Available,         // the store answers and holds the expected tables
  Unreachable,       // the store cannot be opened or the server cannot be reached
  NotSetUp,          // the store answers but its tables are missing or of another version
  UnavailableOther,  // no check has completed yet, or something else went wrong
};

std::string_view DependencyStatusName(DependencyStatus status);  // "Available", ...

struct DependencyReport {
  DependencyStatus status = DependencyStatus::UnavailableOther;
  std::string detail;  // why, when not available
};

class DocumentEngine {
 public:
  virtual ~DocumentEngine() = default;

  virtual DependencyReport CheckDependencies() = 0;

  virtual Result<DocumentSnapshot> Read(std::string_view collection, std::string_view id) = 0;
  virtual Result<void> Write(std::string_view collection, std::string_view id,
                             const DocumentFields& fields) = 0;
  virtual Result<void> Update(std::string_view collection, std::string_view id,
                              const DocumentFields& fields) = 0;
  virtual Result<std::vector<DocumentSnapshot>> ReadAll(std::string_view collection,
                                                        std::size_t limit = kAllDocuments) = 0;
  virtual Result<std::vector<DocumentSnapshot>> QueryTop(std::string_view collection,
                                                         std::string_view field,
                                                         std::size_t limit) = 0;

  // Operator actions (quorrel-online); the game does not use them.
  // Creates the tables and indexes, or brings older ones up to date; safe to repeat.
  virtual Result<void> Migrate() = 0;
  // Removes a document; removing an absent one is not an error. Gives whether one was removed.
  virtual Result<bool> Delete(std::string_view collection, std::string_view id) = 0;
};

// The check of an ordered query shared by every engine: whether the call may go ahead, or why not.
Result<void> CheckQuery(std::string_view collection, std::string_view field, std::size_t limit);

}  // namespace quorrel
