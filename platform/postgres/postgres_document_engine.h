#pragma once
// The shared-server document store over PostgreSQL (libpq). One table, quorrel_documents
// (collection, id, body JSONB); every statement is parameterised, so collection names, document
// ids and field names only ever travel as data; the schema's own names (plain by
// CheckDocumentSchema) are the only ones written into SQL text. The ordered query on a field of
// one of the schema's ordered indexes is served by an expression index on it; other fields are
// answered the same way without one.
//
// Migrate (the owner role only) creates the table and the schema's indexes and turns on
// row-level security, so that a role the owner grants SELECT, INSERT and UPDATE to (the game's)
// may read and write only the collections the schema allows a device; the table's owner is not
// bound by this. No grant of DELETE or DDL is needed by the game. A schema that
// CheckDocumentSchema refuses makes Migrate and PostgresSetUpServiceRole fail with its reason.
//
// A connection that cannot be made, or breaks, is the error of that call; the next call connects
// again. The connection string is never written to the log or into an error text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/document_engine.h"
#include "platform/document_schema.h"

namespace quorrel {

struct PostgresStoreOptions {
  std::string connection;  // a libpq connection string or postgresql:// URI
  DocumentSchema schema;   // what each role may do, and the indexes (an empty one: only the owner)
  int connectTimeoutSeconds = 5;
  int statementTimeoutMilliseconds = 5000;
};

std::unique_ptr<DocumentEngine> MakePostgresDocumentEngine(PostgresStoreOptions options);

// Sets up the game service's role (an existing login role named by a plain lower-case SQL name):
// SELECT, INSERT and UPDATE on the documents, row-level security that adds what the schema
// allows the service to what every role but the owner may do, and no DDL for anyone but the
// owner: CREATE on the schema and TEMPORARY on the database are taken from PUBLIC. Run as the
// owner, after Migrate.
Result<void> PostgresSetUpServiceRole(DocumentEngine& engine, const std::string& role);

// The plan PostgreSQL chooses for the ordered query on `field` in `collection` (for the index
// test), one line per step; empty when the server cannot be reached.
std::vector<std::string> PostgresQueryTopPlan(DocumentEngine& engine, std::string_view collection,
                                              std::string_view field, bool forbidSequentialScan);

}  // namespace quorrel
