#pragma once
// The shared-server document store over PostgreSQL (libpq). One table, quorrel_documents
// (collection, id, body JSONB); every statement is parameterised, so collection names, document
// ids and field names only ever travel as data. The ordered query on "totalStars" is served by an
// expression index; other fields are answered the same way without one.
//
// Migrate (the owner role only) creates the table and its indexes and turns on row-level
// security, so that a role the owner grants SELECT, INSERT and UPDATE to (the game's) may read
// only "remote_data", "native_ads_data" and "users" and write only "users" and
// "analytics_events"; the table's owner is not bound by this. No grant of DELETE or DDL is needed
// by the game. The README gives the SQL for both roles.
//
// A connection that cannot be made, or breaks, is the error of that call; the next call connects
// again. The connection string is never written to the log or into an error text.

#include <memory>
#include <string>
#include <vector>

#include "platform/document_engine.h"

namespace quorrel {

struct PostgresStoreOptions {
  std::string connection;  // a libpq connection string or postgresql:// URI
  int connectTimeoutSeconds = 5;
  int statementTimeoutMilliseconds = 5000;
};

std::unique_ptr<DocumentEngine> MakePostgresDocumentEngine(PostgresStoreOptions options);

// Sets up the game service's role (an existing login role named by a plain lower-case SQL name):
// SELECT, INSERT and UPDATE on the documents, row-level security that adds the service's own
// collections ("service_devices"; reading "analytics_events" to store each event once) to what
// every role but the owner may do, and no DDL for anyone but the owner: CREATE on the schema and
// TEMPORARY on the database are taken from PUBLIC. Run as the owner, after Migrate.
Result<void> PostgresSetUpServiceRole(DocumentEngine& engine, const std::string& role);

// The plan PostgreSQL chooses for the ordered query on "users"/"totalStars" (for the index test),
// one line per step; empty when the server cannot be reached.
std::vector<std::string> PostgresQueryTopPlan(DocumentEngine& engine, bool forbidSequentialScan);

}  // namespace quorrel
