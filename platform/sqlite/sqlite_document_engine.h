#pragma once
// The embedded document store: one SQLite file (in the data folder for the game), WAL mode, each
// write its own transaction. Documents and their fields are rows of two tables; the ordered query
// is served by an index on (collection, field name, number, id) that matches it exactly, for
// every field, and a file has no roles: so unlike the PostgreSQL engine it takes no document
// schema (platform/document_schema.h). A file of an older schema version is brought up to date
// when opened; one of a newer version is refused.

#include <memory>
#include <string>
#include <vector>

#include "platform/document_engine.h"
#include "platform/document_seed.h"

namespace quorrel {

struct SqliteStoreOptions {
  std::string path;                    // the store's file; its folder must exist
  bool createIfMissing = true;         // false: a missing file is Unreachable (the tool's "show")
  std::vector<SeedDocument> seed;      // written in the transaction that first creates the tables
  int busyTimeoutMilliseconds = 2000;  // waits this long for another process's write lock
  // A file SQLite finds damaged (or that is no database at all) is moved aside as
  // "<path>.corrupt-<UTC time>" (with its "-wal" as "<path>-wal.corrupt-<UTC time>"; the newest
  // five of each stay), a warning names the copy, and a new store is made from the seed. The
  // game's own store does this; the operator tool leaves a damaged file as it is.
  bool keepDamagedAside = false;
};

// Opens the file on the first call (and again after a failure), so making the engine never fails.
// A file another program holds locked is an error of that call (the dependency check says
// Unreachable, "... is locked by another program ..."); the next call tries again.
std::unique_ptr<DocumentEngine> MakeSqliteDocumentEngine(SqliteStoreOptions options);

// The plan SQLite chooses for the ordered query, one line per step (for the index test).
std::vector<std::string> SqliteQueryTopPlan(DocumentEngine& engine);

}  // namespace quorrel
