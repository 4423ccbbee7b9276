#include "platform/postgres/postgres_document_engine.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "platform/document_seed.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/shared_library.h"

namespace quorrel {

namespace {

// libpq, opened when the store first connects: a game or tool that never talks to a document
// server starts without it (and the libraries it brings).
struct PqLibrary {
  PqLibrary() {
    library.Bind(clear, "PQclear");
    library.Bind(cmdTuples, "PQcmdTuples");
    library.Bind(connectdbParams, "PQconnectdbParams");
    library.Bind(conninfoFree, "PQconninfoFree");
    library.Bind(conninfoParse, "PQconninfoParse");
    library.Bind(errorMessage, "PQerrorMessage");
    library.Bind(exec, "PQexec");
    library.Bind(execParams, "PQexecParams");
    library.Bind(finish, "PQfinish");
    library.Bind(freemem, "PQfreemem");
    library.Bind(getisnull, "PQgetisnull");
    library.Bind(getlength, "PQgetlength");
    library.Bind(getvalue, "PQgetvalue");
    library.Bind(ntuples, "PQntuples");
    library.Bind(resultErrorField, "PQresultErrorField");
    library.Bind(resultErrorMessage, "PQresultErrorMessage");
    library.Bind(resultStatus, "PQresultStatus");
    library.Bind(setNoticeProcessor, "PQsetNoticeProcessor");
    library.Bind(status, "PQstatus");
  }
  SharedLibrary library{"libpq.so.5"};
  decltype(&PQclear) clear = nullptr;
  decltype(&PQcmdTuples) cmdTuples = nullptr;
  decltype(&PQconnectdbParams) connectdbParams = nullptr;
  decltype(&PQconninfoFree) conninfoFree = nullptr;
  decltype(&PQconninfoParse) conninfoParse = nullptr;
  decltype(&PQerrorMessage) errorMessage = nullptr;
  decltype(&PQexec) exec = nullptr;
  decltype(&PQexecParams) execParams = nullptr;
  decltype(&PQfinish) finish = nullptr;
  decltype(&PQfreemem) freemem = nullptr;
  decltype(&PQgetisnull) getisnull = nullptr;
  decltype(&PQgetlength) getlength = nullptr;
  decltype(&PQgetvalue) getvalue = nullptr;
  decltype(&PQntuples) ntuples = nullptr;
  decltype(&PQresultErrorField) resultErrorField = nullptr;
  decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
  decltype(&PQresultStatus) resultStatus = nullptr;
  decltype(&PQsetNoticeProcessor) setNoticeProcessor = nullptr;
  decltype(&PQstatus) status = nullptr;
};

const PqLibrary& Pq() {
  static const PqLibrary library;
  return library;
}

// Must change together with the number that kMigrate inserts as schema_version; otherwise
// CheckDependencies reports a freshly migrated store as not set up.
constexpr int kSchemaVersion = 1;

// Constant SQL and the schema's plain names only (CheckDocumentSchema); everything that comes
// from outside is a parameter.
constexpr const char* kCreateTables = R"sql(
SELECT pg_advisory_xact_lock(7365127);
CREATE TABLE IF NOT EXISTS quorrel_documents (
  collection text COLLATE "C" NOT NULL,
  id         text COLLATE "C" NOT NULL,
  body       jsonb NOT NULL,
  PRIMARY KEY (collection, id)
);
)sql";
constexpr const char* kCreateInfo = R"sql(
CREATE TABLE IF NOT EXISTS quorrel_store_info (
  key   text PRIMARY KEY,
  value integer NOT NULL
);
ALTER TABLE quorrel_documents ENABLE ROW LEVEL SECURITY;
)sql";
constexpr const char* kMarkVersion = R"sql(
INSERT INTO quorrel_store_info (key, value) VALUES ('schema_version', 1)
  ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value;
)sql";

// The index serving QueryTop on `field`: "totalStars" is quorrel_documents_total_stars.
std::string IndexName(const std::string& field) {
  std::string name = "quorrel_documents_";
  for (char c : field) {
    if (c >= 'A' && c <= 'Z') {
      name += '_';
      c = static_cast<char>(c - 'A' + 'a');
    }
    name += c;
  }
  return name;
}

// The distinct fields the schema's ordered indexes are on, in its order.
std::vector<std::string> IndexedFields(const DocumentSchema& schema) {
  std::vector<std::string> fields;
  for (const OrderedIndex& index : schema.orderedIndexes)
    if (std::find(fields.begin(), fields.end(), index.field) == fields.end())
      fields.push_back(index.field);
  return fields;
}

// The schema as this engine uses it: its names go into SQL text, and each index's name must be a
// whole identifier of its own.
Result<void> CheckServerSchema(const DocumentSchema& schema) {
  QUORREL_TRY(CheckDocumentSchema(schema));
  std::vector<std::string> names;
  for (const std::string& field : IndexedFields(schema)) {
    const std::string name = IndexName(field);
    if (name.size() > 63)
      return Error{Format("the index name for the field \"{0}\" is too long", field)};
    if (std::find(names.begin(), names.end(), name) != names.end())
      return Error{Format("the fields indexed share the index name {0}", name)};
    names.push_back(name);
  }
  return Result<void>{};
}

// "collection IN ('a', 'b')", or false when no collection is named.
std::string CollectionIn(const std::vector<std::string>& collections) {
  if (collections.empty()) return "false";
  std::string list;
  for (const std::string& collection : collections)
    list += (list.empty() ? "'" : ", '") + collection + "'";
  return "collection IN (" + list + ")";
}

std::string OrderedIndexSql(const std::string& field) {
  return Format(R"sql(CREATE INDEX IF NOT EXISTS {0}
  ON quorrel_documents (collection, (body -> '{1}') DESC, id)
  WHERE jsonb_typeof(body -> '{1}') = 'number';
)sql",
                IndexName(field), field);
}

// The whole migration, without its transaction: the tables, an expression index per ordered
// index of the schema, and row-level security letting every role but the owner read and write
// what the schema allows a device.
std::string MigrateSql(const DocumentSchema& schema) {
  std::string sql = kCreateTables;
  for (const std::string& field : IndexedFields(schema)) sql += OrderedIndexSql(field);
  sql += kCreateInfo;
  const std::string read =
      CollectionIn(schema.Allowing(&CollectionSchema::device, &CollectionAccess::read));
  const std::string write =
      CollectionIn(schema.Allowing(&CollectionSchema::device, &CollectionAccess::write));
  sql += Format(R"sql(DROP POLICY IF EXISTS quorrel_game_read ON quorrel_documents;
DROP POLICY IF EXISTS quorrel_game_insert ON quorrel_documents;
DROP POLICY IF EXISTS quorrel_game_update ON quorrel_documents;
CREATE POLICY quorrel_game_read ON quorrel_documents FOR SELECT
  USING ({0});
CREATE POLICY quorrel_game_insert ON quorrel_documents FOR INSERT
  WITH CHECK ({1});
CREATE POLICY quorrel_game_update ON quorrel_documents FOR UPDATE
  USING ({1})
  WITH CHECK ({1});
)sql",
                read, write);
  return sql + kMarkVersion;
}

// The service role's share, besides what every role but the owner may do (`role` a plain name).
std::string ServiceRoleSql(const DocumentSchema& schema, const std::string& role) {
  const std::string read =
      CollectionIn(schema.Allowing(&CollectionSchema::service, &CollectionAccess::read));
  const std::string write =
      CollectionIn(schema.Allowing(&CollectionSchema::service, &CollectionAccess::write));
  return Format(R"sql(BEGIN;
SELECT pg_advisory_xact_lock(7365127);
GRANT USAGE ON SCHEMA public TO {0};
GRANT SELECT, INSERT, UPDATE ON quorrel_documents TO {0};
GRANT SELECT ON quorrel_store_info TO {0};
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
DO $$ BEGIN
  EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database());
END $$;
DROP POLICY IF EXISTS quorrel_service_read ON quorrel_documents;
DROP POLICY IF EXISTS quorrel_service_insert ON quorrel_documents;
DROP POLICY IF EXISTS quorrel_service_update ON quorrel_documents;
CREATE POLICY quorrel_service_read ON quorrel_documents FOR SELECT TO {0}
  USING ({1});
CREATE POLICY quorrel_service_insert ON quorrel_documents FOR INSERT TO {0}
  WITH CHECK ({2});
CREATE POLICY quorrel_service_update ON quorrel_documents FOR UPDATE TO {0}
  USING ({2}) WITH CHECK ({2});
COMMIT;)sql",
                "\"" + role + "\"", read, write);
}

constexpr const char* kSchemaVersionQuery =
    "SELECT value FROM quorrel_store_info WHERE key = 'schema_version'";
// True for a document within the limits of writes (platform/document.h), measured as
// DocumentBytes measures it; arrays and objects put there by hand count as their JSON text. The
// server works it out, so a client never receives a document over the limits.
std::string FitsSql() {
  return Format(R"sql((CASE WHEN jsonb_typeof(body) <> 'object' OR octet_length(id) > {0}
  THEN false ELSE (
  SELECT coalesce(sum(octet_length(name) + CASE jsonb_typeof(value)
           WHEN 'string' THEN octet_length(value #>> '{}')
           WHEN 'array' THEN octet_length(value::text) WHEN 'object' THEN octet_length(value::text)
           ELSE 8 END), 0) <= {1}
     AND coalesce(max(CASE jsonb_typeof(value)
           WHEN 'string' THEN octet_length(value #>> '{}')
           WHEN 'array' THEN octet_length(value::text) WHEN 'object' THEN octet_length(value::text)
           ELSE 0 END), 0) <= {2}
  FROM jsonb_each(body) AS field(name, value)) END))sql",
                kMaxDocumentNameBytes, kMaxDocumentBytes, kMaxDocumentTextBytes);
}

// The body, or null for a document over the limits.
const std::string& ReadSql() {
  static const std::string sql = "SELECT CASE WHEN " + FitsSql() +
                                 " THEN body::text END FROM quorrel_documents "
                                 "WHERE collection = $1 AND id = $2";
  return sql;
}
const std::string& ReadAllSql() {
  static const std::string sql =
      "SELECT id, body::text FROM quorrel_documents "
      "WHERE collection = $1 AND " +
      FitsSql() + " ORDER BY id LIMIT $2";
  return sql;
}
// The form for an indexed field, matching its index (OrderedIndexSql) term for term.
std::string QueryTopIndexedSql(const std::string& field) {
  return Format(
      "SELECT id, body::text FROM quorrel_documents "
      "WHERE collection = $1 AND jsonb_typeof(body -> '{0}') = 'number' AND {1} "
      "ORDER BY body -> '{0}' DESC, id LIMIT $2",
      field, FitsSql());
}
const std::string& QueryTopAnyFieldSql() {
  static const std::string sql =
      "SELECT id, body::text FROM quorrel_documents "
      "WHERE collection = $1 AND jsonb_typeof(body -> $3) = 'number' AND " +
      FitsSql() + " ORDER BY body -> $3 DESC, id LIMIT $2";
  return sql;
}
constexpr const char* kUpdateWhole =
    "UPDATE quorrel_documents SET body = $3::jsonb WHERE collection = $1 AND id = $2";
constexpr const char* kInsert =
    "INSERT INTO quorrel_documents (collection, id, body) VALUES ($1, $2, $3::jsonb)";
constexpr const char* kUpdateFields =
    "UPDATE quorrel_documents SET body = body || $3::jsonb WHERE collection = $1 AND id = $2";
constexpr const char* kDelete = "DELETE FROM quorrel_documents WHERE collection = $1 AND id = $2";

// One query result, cleared with its owner.
class QueryResult {
 public:
  explicit QueryResult(PGresult* result) : result_(result) {}
  ~QueryResult() {
    if (result_ != nullptr) Pq().clear(result_);
  }
  QueryResult(QueryResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  QueryResult(const QueryResult&) = delete;
  QueryResult& operator=(const QueryResult&) = delete;

  bool ok() const {
    const ExecStatusType status = Pq().resultStatus(result_);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }
  int rows() const { return Pq().ntuples(result_); }
  bool IsNull(int row, int column) const { return Pq().getisnull(result_, row, column) != 0; }
  std::string Text(int row, int column) const {
    return std::string(Pq().getvalue(result_, row, column),
                       static_cast<std::size_t>(Pq().getlength(result_, row, column)));
  }
  long affected() const {
    const char* count = Pq().cmdTuples(result_);
    return count && *count ? std::stol(count) : 0;
  }
  std::string sqlState() const {
    const char* state = result_ ? Pq().resultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
  }
  std::string error() const {
    std::string text = result_ ? Pq().resultErrorMessage(result_) : "no result";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  }

 private:
  PGresult* result_;
};

// Field values as read back. Anything a store of ours would not write (arrays, objects, numbers
// past 64 bits, put there by hand) is read leniently instead of failing the whole read.
DocumentFields FieldsFromBody(const std::string& body) {
  DocumentFields fields;
  const JsonNode parsed = ParseJson(body).ValueOr({});
  for (const auto& [name, node] : parsed.Members()) {
    switch (node.type()) {
      case JsonNode::Type::Bool:
        fields[name] = DocumentValue::Boolean(node.AsBool());
        break;
      case JsonNode::Type::String:
        fields[name] = DocumentValue::Text(node.AsText());
        break;
      case JsonNode::Type::Number: {
        Result<DocumentFields> exact = DocumentFieldsFromJson(JsonNode::MakeObject({{name, node}}));
        fields[name] =
            exact.ok() ? exact.value().begin()->second : DocumentValue::Float(node.AsDouble());
        break;
      }
      case JsonNode::Type::Array:
      case JsonNode::Type::Object:
        fields[name] = DocumentValue::Text(node.ToJson());
        break;
      default:
        fields[name] = DocumentValue::Null();
        break;
    }
  }
  return fields;
}

class PostgresDocumentEngine final : public DocumentEngine {
 public:
  explicit PostgresDocumentEngine(PostgresStoreOptions options)
      : options_(std::move(options)), schemaCheck_(CheckServerSchema(options_.schema)) {
    // A schema the check refuses puts none of its names into SQL; Migrate reports it.
    if (schemaCheck_.ok())
      for (const std::string& field : IndexedFields(options_.schema))
        indexedQueries_.emplace_back(field, QueryTopIndexedSql(field));
  }
  ~PostgresDocumentEngine() override { Disconnect(); }

  DependencyReport CheckDependencies() override {
    if (const Result<void> connected = Connect(); !connected)
      return {DependencyStatus::Unreachable, connected.error()};
    QueryResult version = Run(kSchemaVersionQuery, {});
    if (!version.ok() || version.rows() != 1)
      return {DependencyStatus::NotSetUp,
              Format("the document tables are missing or unreadable ({0})",
                     version.ok() ? "no schema version" : version.error())};
    if (version.Text(0, 0) != std::to_string(kSchemaVersion))
      return {DependencyStatus::NotSetUp,
              Format("the document tables are of schema {0}, this build reads {1}",
                     version.Text(0, 0), kSchemaVersion)};
    return {DependencyStatus::Available, {}};
  }

  Result<DocumentSnapshot> Read(std::string_view collection, std::string_view id) override {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    QUORREL_TRY(Connect());
    QueryResult row = Run(ReadSql().c_str(), {collection, id});
    if (!row.ok()) return Error{Failed("cannot read the document", row)};
    DocumentSnapshot snapshot{std::string(id), row.rows() == 1, {}};
    if (snapshot.exists && row.IsNull(0, 0))
      return Error{Format("document {0} in collection {1} is over the size limit of a document", id,
                          collection)};
    if (snapshot.exists) snapshot.fields = FieldsFromBody(row.Text(0, 0));
    return snapshot;
  }

  Result<void> Write(std::string_view collection, std::string_view id,
                     const DocumentFields& fields) override {
    QUORREL_TRY(CheckWrite(collection, id, fields));
    const std::string body = DocumentFieldsToJson(fields);
    // Update, else insert, else update again (another writer created it meanwhile). Each
    // statement is atomic; no step leaves a partial document. A plain INSERT rather than an
    // upsert: the game's role may add analytics events it is not allowed to read back, and
    // ON CONFLICT would need to read them.
    for (const char* sql : {kUpdateWhole, kInsert, kUpdateWhole}) {
      QueryResult step = Run(sql, {collection, id, body});
      if (sql == kInsert && step.sqlState() == "23505") continue;  // unique_violation
      if (!step.ok()) return Error{Failed("cannot write the document", step)};
      if (step.affected() > 0) return Result<void>{};
    }
    return Error{
        Format("cannot write document {0} in collection {1}: not allowed", id, collection)};
  }

  Result<void> Update(std::string_view collection, std::string_view id,
                      const DocumentFields& fields) override {
    QUORREL_TRY(CheckWrite(collection, id, fields));
    QueryResult step = Run(kUpdateFields, {collection, id, DocumentFieldsToJson(fields)});
    if (!step.ok()) return Error{Failed("cannot update the document", step)};
    if (step.affected() == 0)
      return Error{Format("no document {0} in collection {1}", id, collection)};
    return Result<void>{};
  }

  Result<std::vector<DocumentSnapshot>> ReadAll(std::string_view collection,
                                                std::size_t limit) override {
    QUORREL_TRY(CheckDocumentName("collection name", collection));
    QUORREL_TRY(Connect());
    const std::string count = std::to_string(std::min<std::size_t>(limit, INT64_MAX));
    return Listed(Run(ReadAllSql().c_str(), {collection, count}));
  }

  Result<std::vector<DocumentSnapshot>> QueryTop(std::string_view collection,
                                                 std::string_view field,
                                                 std::size_t limit) override {
    QUORREL_TRY(CheckQuery(collection, field, limit));
    QUORREL_TRY(Connect());
    const std::string count = std::to_string(limit);
    if (const std::string* indexed = IndexedQuery(field))
      return Listed(Run(indexed->c_str(), {collection, count}));
    return Listed(Run(QueryTopAnyFieldSql().c_str(), {collection, count, field}));
  }

  Result<void> Migrate() override {
    QUORREL_TRY(UsableSchema());
    QUORREL_TRY(Connect());
    // A store a newer version made is left as it is: bringing it "up to date" would write this
    // build's older schema over it.
    QueryResult stored = Run(kSchemaVersionQuery, {});
    if (stored.ok() && stored.rows() == 1) {
      const long version = std::strtol(stored.Text(0, 0).c_str(), nullptr, 10);
      if (version > kSchemaVersion)
        return Error{
            Format("the document store was made by a newer version (schema {0})", version)};
    }
    // One transaction: the whole migration or none of it.
    const std::string script = "BEGIN;" + MigrateSql(options_.schema) + "COMMIT;";
    QueryResult done(Pq().exec(conn_, script.c_str()));
    if (!done.ok()) {
      std::string error = Failed("cannot create the document tables", done);
      QueryResult rollback(Pq().exec(conn_, "ROLLBACK"));
      return Error{error};
    }
    return Result<void>{};
  }

  Result<bool> Delete(std::string_view collection, std::string_view id) override {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    QUORREL_TRY(Connect());
    QueryResult step = Run(kDelete, {collection, id});
    if (!step.ok()) return Error{Failed("cannot remove the document", step)};
    return step.affected() > 0;
  }

  Result<void> SetUpServiceRole(const std::string& role) {
    // The name goes into the SQL text (roles cannot be parameters), so only plain names pass.
    const bool plain = !role.empty() && role.size() <= 63 &&
                       (std::islower(static_cast<unsigned char>(role[0])) || role[0] == '_') &&
                       std::all_of(role.begin(), role.end(), [](char c) {
                         return std::islower(static_cast<unsigned char>(c)) ||
                                std::isdigit(static_cast<unsigned char>(c)) || c == '_';
                       });
    if (!plain)
      return Error{"a service role is a plain SQL name: lower-case letters, digits and _"};
    QUORREL_TRY(UsableSchema());
    QUORREL_TRY(Connect());
    const std::string script = ServiceRoleSql(options_.schema, role);
    QueryResult done(Pq().exec(conn_, script.c_str()));
    if (!done.ok()) {
      std::string error = Failed("cannot set up the service role", done);
      QueryResult rollback(Pq().exec(conn_, "ROLLBACK"));
      return Error{error};
    }
    return Result<void>{};
  }

  std::vector<std::string> QueryTopPlan(std::string_view collection, std::string_view field,
                                        bool forbidSequentialScan) {
    std::vector<std::string> steps;
    if (!Connect()) return steps;
    QueryResult mode(Pq().exec(
        conn_, forbidSequentialScan ? "SET enable_seqscan = off" : "SET enable_seqscan = on"));
    const std::string* indexed = IndexedQuery(field);
    const std::string explain = "EXPLAIN " + (indexed ? *indexed : QueryTopAnyFieldSql());
    QueryResult plan = indexed ? Run(explain.c_str(), {collection, "5"})
                               : Run(explain.c_str(), {collection, "5", field});
    for (int row = 0; plan.ok() && row < plan.rows(); ++row) steps.push_back(plan.Text(row, 0));
    QueryResult reset(Pq().exec(conn_, "RESET enable_seqscan"));
    return steps;
  }

 private:
  Result<void> CheckWrite(std::string_view collection, std::string_view id,
                          const DocumentFields& fields) {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    QUORREL_TRY(CheckDocumentFields(fields));
    return Connect();
  }

  // Connects unless connected; a failure says why, with the connection string left out.
  Result<void> Connect() {
    if (conn_ != nullptr && Pq().status(conn_) == CONNECTION_OK) return {};
    Disconnect();
    if (!Pq().library.ok())
      return Error{"cannot connect to the document server: " + Pq().library.error()};
    // Parse errors quote pieces of the string, which may hold a password: say only that it failed.
    char* parseError = nullptr;
    PQconninfoOption* parsed = Pq().conninfoParse(options_.connection.c_str(), &parseError);
    Pq().freemem(parseError);
    if (parsed == nullptr)
      return Error{"cannot connect to the document server: the connection string cannot be read"};
    Pq().conninfoFree(parsed);
    const std::string timeout = std::to_string(options_.connectTimeoutSeconds);
    const std::string serverOptions =
        Format("-c statement_timeout={0}", options_.statementTimeoutMilliseconds);
    // Our defaults first; the operator's connection string, expanded last, overrides them.
    const char* keys[] = {"connect_timeout", "options", "fallback_application_name", "dbname",
                          nullptr};
    const char* values[] = {timeout.c_str(), serverOptions.c_str(), "quorrel",
                            options_.connection.c_str(), nullptr};
    conn_ = Pq().connectdbParams(keys, values, /*expand_dbname=*/1);
    if (conn_ == nullptr) return Error{"cannot connect to the document server: out of memory"};
    if (Pq().status(conn_) != CONNECTION_OK) {
      std::string error = Pq().errorMessage(conn_);
      while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
      Disconnect();
      return Error{"cannot connect to the document server: " + error};
    }
    // Server notices ("relation already exists, skipping") are not errors; keep them off stderr.
    Pq().setNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    return {};
  }

  void Disconnect() {
    if (conn_ != nullptr) Pq().finish(conn_);
    conn_ = nullptr;
  }

  QueryResult Run(const char* sql, std::initializer_list<std::string_view> parameters) {
    std::vector<std::string> texts(parameters.begin(), parameters.end());
    std::vector<const char*> values;
    for (const std::string& text : texts) values.push_back(text.c_str());
    QueryResult result(Pq().execParams(conn_, sql, static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, /*resultFormat=*/0));
    return result;
  }

  // The error of a failed statement; a broken connection is dropped so the next call reconnects.
  std::string Failed(std::string_view what, const QueryResult& result) {
    std::string error = Format("{0}: {1}", what, result.error());
    if (conn_ != nullptr && Pq().status(conn_) != CONNECTION_OK) {
      if (result.error().empty() || result.error() == "no result")
        error = Format("{0}: the connection to the document server was lost", what);
      Disconnect();
    }
    return error;
  }

  // Expects the id in column 0 and the body in column 1, as kReadAll and both top queries select
  // them. No rows gives an empty list, not an error.
  Result<std::vector<DocumentSnapshot>> Listed(QueryResult rows) {
    if (!rows.ok()) return Error{Failed("cannot list documents", rows)};
    std::vector<DocumentSnapshot> documents;
    documents.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row)
      documents.push_back({rows.Text(row, 0), true, FieldsFromBody(rows.Text(row, 1))});
    return documents;
  }

  Result<void> UsableSchema() const {
    if (schemaCheck_.ok()) return Result<void>{};
    return Error{"the store's schema cannot be used: " + schemaCheck_.error()};
  }

  // The statement matching the index on `field`, or null when the schema indexes no such field.
  const std::string* IndexedQuery(std::string_view field) const {
    for (const auto& [indexed, sql] : indexedQueries_)
      if (indexed == field) return &sql;
    return nullptr;
  }

  PostgresStoreOptions options_;
  Result<void> schemaCheck_;
  std::vector<std::pair<std::string, std::string>> indexedQueries_;  // field, its QueryTop
  PGconn* conn_ = nullptr;
};

}  // namespace

std::unique_ptr<DocumentEngine> MakePostgresDocumentEngine(PostgresStoreOptions options) {
  return std::make_unique<PostgresDocumentEngine>(std::move(options));
}

Result<void> PostgresSetUpServiceRole(DocumentEngine& engine, const std::string& role) {
  auto* postgres = dynamic_cast<PostgresDocumentEngine*>(&engine);
  if (postgres == nullptr) return Error{"a service role belongs to a PostgreSQL store"};
  return postgres->SetUpServiceRole(role);
}

std::vector<std::string> PostgresQueryTopPlan(DocumentEngine& engine, std::string_view collection,
                                              std::string_view field, bool forbidSequentialScan) {
  auto* postgres = dynamic_cast<PostgresDocumentEngine*>(&engine);
  return postgres ? postgres->QueryTopPlan(collection, field, forbidSequentialScan)
                  : std::vector<std::string>{};
}

}  // namespace quorrel
