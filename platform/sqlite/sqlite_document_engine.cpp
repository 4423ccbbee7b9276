#include "platform/sqlite/sqlite_document_engine.h"

#include <sqlite3.h>

#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

namespace {

constexpr std::size_t kKeptDamagedStores = 5;  // as for saves: the newest five copies stay

// Schema 2 keeps field values in a rowid table: a read can then refuse an over-long value before
// SQLite loads it, which a WITHOUT ROWID table (schema 1) does whenever a lookup passes its row.
constexpr int kSchemaVersion = 2;

// Field kinds as stored; the ordered query takes kinds 2 and 3 (numbers) only.
constexpr int kKindNull = 0, kKindText = 1, kKindInteger = 2, kKindFloat = 3, kKindBoolean = 4;

constexpr const char* kCreateTables = R"sql(
CREATE TABLE IF NOT EXISTS store_info (
  key   TEXT PRIMARY KEY,
  value INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS documents (
  collection TEXT NOT NULL,
  id         TEXT NOT NULL,
  PRIMARY KEY (collection, id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS fields (
  collection TEXT NOT NULL,
  id         TEXT NOT NULL,
  name       TEXT NOT NULL,
  kind       INTEGER NOT NULL,
  value,
  FOREIGN KEY (collection, id) REFERENCES documents (collection, id) ON DELETE CASCADE
);
CREATE UNIQUE INDEX IF NOT EXISTS fields_by_name ON fields (collection, id, name);
CREATE INDEX IF NOT EXISTS fields_by_number
  ON fields (collection, name, value DESC, id) WHERE kind IN (2, 3);
)sql";

// From schema 1: the same rows, moved into the rowid table (kCreateTables then adds the indexes).
constexpr const char* kUpgradeFromSchema1 = R"sql(
DROP INDEX IF EXISTS fields_by_number;
ALTER TABLE fields RENAME TO fields_schema_1;
CREATE TABLE fields (
  collection TEXT NOT NULL,
  id         TEXT NOT NULL,
  name       TEXT NOT NULL,
  kind       INTEGER NOT NULL,
  value,
  FOREIGN KEY (collection, id) REFERENCES documents (collection, id) ON DELETE CASCADE
);
INSERT INTO fields (collection, id, name, kind, value)
  SELECT collection, id, name, kind, value FROM fields_schema_1;
DROP TABLE fields_schema_1;
)sql";

// The ordered query; its WHERE and ORDER BY match fields_by_number term for term. It is stepped
// only until enough documents were read (documents over the limits are passed over).
constexpr const char* kQueryTop =
    "SELECT id FROM fields WHERE collection = ?1 AND name = ?2 AND kind IN (2, 3) "
    "ORDER BY value DESC, id";

// The longest string or row the connection handles: a field row of our writers (three names and
// a text at their limits) fits; SQLite refuses anything longer (SQLITE_TOOBIG) before reading it.
constexpr int kLengthLimit = static_cast<int>(kMaxDocumentTextBytes + 4 * kMaxDocumentNameBytes);

// One prepared statement, finalised with its owner.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs no
  // check.
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalise the same handle twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }
  void Bind(int index, std::string_view text) {
    // The length is passed, so the text needs no terminating zero; SQLITE_TRANSIENT makes SQLite
    // take its own copy, so the view may end before Step.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  int Step() { return sqlite3_step(stmt_); }
  std::string Text(int column) const {
    // The text is fetched before its byte count, because fetching may convert the value and the
    // count must describe the result. A NULL column gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

class SqliteDocumentEngine final : public DocumentEngine {
 public:
  explicit SqliteDocumentEngine(SqliteStoreOptions options) : options_(std::move(options)) {}
  ~SqliteDocumentEngine() override { Close(); }

  DependencyReport CheckDependencies() override {
    if (const Result<void> opened = Open(); !opened)
      return {opened_ && !locked_ ? DependencyStatus::NotSetUp : DependencyStatus::Unreachable,
              opened.error()};
    return {DependencyStatus::Available, {}};
  }

  Result<DocumentSnapshot> Read(std::string_view collection, std::string_view id) override {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    QUORREL_TRY(Open());
    Transaction read(*this, "BEGIN");
    if (!read.ok()) return Error{LastError("cannot start a read")};
    DocumentSnapshot snapshot{std::string(id), false, {}};
    const Result<bool> fits = ReadDocument(collection, snapshot);
    if (!fits) return Error{fits.error()};
    if (!fits.value()) return Error{OversizedError(collection, id)};
    return snapshot;
  }

  Result<void> Write(std::string_view collection, std::string_view id,
                     const DocumentFields& fields) override {
    return WriteFields(collection, id, fields, /*replace=*/true);
  }

  Result<void> Update(std::string_view collection, std::string_view id,
                      const DocumentFields& fields) override {
    return WriteFields(collection, id, fields, /*replace=*/false);
  }

  Result<std::vector<DocumentSnapshot>> ReadAll(std::string_view collection,
                                                std::size_t limit) override {
    QUORREL_TRY(CheckDocumentName("collection name", collection));
    QUORREL_TRY(Open());
    Transaction read(*this, "BEGIN");
    if (!read.ok()) return Error{LastError("cannot start a read")};
    Statement ids(db_, "SELECT id FROM documents WHERE collection = ?1 ORDER BY id");
    if (!ids.ok()) return Error{LastError("cannot list documents")};
    ids.Bind(1, collection);
    return ReadListed(collection, ids, limit);
  }

  Result<std::vector<DocumentSnapshot>> QueryTop(std::string_view collection,
                                                 std::string_view field,
                                                 std::size_t limit) override {
    QUORREL_TRY(CheckQuery(collection, field, limit));
    QUORREL_TRY(Open());
    Transaction read(*this, "BEGIN");
    if (!read.ok()) return Error{LastError("cannot start a read")};
    Statement top(db_, kQueryTop);
    if (!top.ok()) return Error{LastError("cannot query documents")};
    top.Bind(1, collection);
    top.Bind(2, field);
    return ReadListed(collection, top, limit);
  }

  Result<void> Migrate() override { return Open(); }

  Result<bool> Delete(std::string_view collection, std::string_view id) override {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    QUORREL_TRY(Open());
    Transaction write(*this, "BEGIN IMMEDIATE");
    if (!write.ok()) return Error{LastError("cannot start a write")};
    Statement remove(db_, "DELETE FROM documents WHERE collection = ?1 AND id = ?2");
    if (!remove.ok()) return Error{LastError("cannot remove the document")};
    remove.Bind(1, collection);
    remove.Bind(2, id);
    if (remove.Step() != SQLITE_DONE) return Error{LastError("cannot remove the document")};
    const bool removed = sqlite3_changes(db_) > 0;
    if (!write.Commit()) return Error{LastError("cannot commit")};
    return removed;
  }

  std::vector<std::string> QueryTopPlan() {
    std::vector<std::string> steps;
    if (!Open()) return steps;
    const std::string sql = std::string("EXPLAIN QUERY PLAN ") + kQueryTop;
    Statement plan(db_, sql.c_str());
    while (plan.ok() && plan.Step() == SQLITE_ROW) steps.push_back(plan.Text(3));
    return steps;
  }

 private:
  // BEGIN on construction; ROLLBACK on destruction unless committed.
  class Transaction {
   public:
    Transaction(SqliteDocumentEngine& engine, const char* begin) : engine_(engine) {
      // ok_ means that a transaction is open and still needs ending. It turns false after a
      // successful Commit too, so ok() tells whether BEGIN worked only before that.
      ok_ = engine_.Exec(begin);
    }
    ~Transaction() {
      if (ok_) engine_.Exec("ROLLBACK");
    }
    bool ok() const { return ok_; }
    bool Commit() {
      const bool committed = engine_.Exec("COMMIT");
      // SQLite does not nest transactions: one left open here would make the next BEGIN on this
      // connection fail.
      ok_ = !committed;  // a failed COMMIT still needs the rollback
      return committed;
    }

   private:
    SqliteDocumentEngine& engine_;
    bool ok_ = false;
  };

  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // The error of the call that just failed; notes whether the file is damaged or locked.
  std::string LastError(std::string_view what) {
    const int code = db_ ? sqlite3_extended_errcode(db_) & 0xff : SQLITE_CANTOPEN;
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) damaged_ = true;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) locked_ = true;
    return Format("{0}: {1}", what, db_ ? sqlite3_errmsg(db_) : "no database");
  }

  void Close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    opened_ = false;
    ready_ = false;
  }

  // Opens the file and makes sure of the tables. After a failure the next call starts over. A
  // damaged file, when the options say so, is kept aside and made afresh.
  Result<void> Open() {
    if (db_ != nullptr && ready_ && !damaged_) return {};
    if (damaged_) Close();
    Result<void> opened = OpenFile();
    if (opened || !damaged_ || !options_.keepDamagedAside) return opened;
    Close();
    QUORREL_TRY(KeepDamagedAside(opened.error()));
    damaged_ = false;
    return OpenFile();
  }

  Result<void> OpenFile() {
    locked_ = false;
    if (db_ == nullptr) {
      int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
      if (options_.createIfMissing) flags |= SQLITE_OPEN_CREATE;
      if (sqlite3_open_v2(options_.path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        Error error{LastError(Format("cannot open the document store {0}", options_.path))};
        Close();
        return error;
      }
      opened_ = true;
      sqlite3_busy_timeout(db_, options_.busyTimeoutMilliseconds);
      sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kLengthLimit);
      sqlite3_extended_result_codes(db_, 1);
      if (!Exec("PRAGMA journal_mode = WAL") || !Exec("PRAGMA foreign_keys = ON") ||
          !Exec("PRAGMA synchronous = NORMAL")) {
        Error error{Locked(LastError("cannot set up the document store"))};
        Close();
        return error;
      }
      if (options_.keepDamagedAside) {
        if (const Result<void> sound = QuickCheck(); !sound) {
          Error error{Locked(sound.error())};
          if (!damaged_) Close();  // checked again at the next open
          return error;
        }
      }
    }
    if (const Result<void> made = MakeTables(); !made) return Error{Locked(made.error())};
    ready_ = true;
    return {};
  }

  // Says so when the error came from another program's lock on the file.
  std::string Locked(std::string error) const {
    if (!locked_) return error;
    return Format("the document store {0} is locked by another program ({1})", options_.path,
                  error);
  }

  // SQLite's own check of the file's structure (every page, without comparing indexes to their
  // tables).
  Result<void> QuickCheck() {
    Statement check(db_, "PRAGMA quick_check(1)");
    if (!check.ok()) return Error{LastError("cannot check the document store")};
    if (check.Step() != SQLITE_ROW) return Error{LastError("cannot check the document store")};
    const std::string verdict = check.Text(0);
    if (verdict == "ok") return {};
    damaged_ = true;
    return Error{Format("the document store {0} is damaged: {1}", options_.path, verdict)};
  }

  // Moves the damaged file aside as saves are (with its write-ahead log), so the next open makes
  // a new one from the seed.
  Result<void> KeepDamagedAside(const std::string& why) {
    const Result<std::string> aside =
        files::KeepAside(options_.path, "corrupt", kKeptDamagedStores);
    if (!aside)
      return Error{Format("the document store {0} is damaged ({1}) and cannot be moved aside: {2}",
                          options_.path, why, aside.error())};
    const std::string writeAheadLog = options_.path + "-wal";
    if (files::Exists(writeAheadLog))
      (void)files::KeepAside(writeAheadLog, "corrupt", kKeptDamagedStores);
    (void)files::Remove(options_.path + "-shm");  // an index of the log, remade on open
    log::Warning(
        Format("[DocumentStore] The document store {0} is damaged ({1}): kept as {2}, and a new "
               "one is made",
               options_.path, why, aside.value()));
    return {};
  }

  // The schema version in the file: 0 for a file without our tables.
  Result<std::int64_t> StoredSchemaVersion() {
    Statement probe(db_, "SELECT value FROM store_info WHERE key = 'schema_version'");
    if (!probe.ok()) {
      if (sqlite3_errcode(db_) == SQLITE_ERROR) return 0;  // no such table: not made yet
      return Error{LastError("cannot read the document store")};
    }
    const int step = probe.Step();
    if (step == SQLITE_ROW) return sqlite3_column_int64(probe.get(), 0);
    if (step == SQLITE_DONE) return 0;
    return Error{LastError("cannot read the document store")};
  }

  // Creates the tables (seeding them) on first use and brings older ones up to date; refuses a
  // file of a newer version. A store that is up to date is only read, so another program's
  // write in progress does not keep it from opening.
  Result<void> MakeTables() {
    {
      Transaction read(*this, "BEGIN");
      if (!read.ok()) return Error{LastError("cannot start a read")};
      const Result<std::int64_t> stored = StoredSchemaVersion();
      if (!stored) return Error{stored.error()};
      if (stored.value() == kSchemaVersion) return {};
    }
    Transaction write(*this, "BEGIN IMMEDIATE");
    if (!write.ok()) return Error{LastError("cannot start a write")};
    // Another program may have made them meanwhile.
    const Result<std::int64_t> stored = StoredSchemaVersion();
    if (!stored) return Error{stored.error()};
    const std::int64_t version = stored.value();
    if (version > kSchemaVersion)
      return Error{Format("the document store {0} was made by a newer version (schema {1})",
                          options_.path, version)};
    if (version == kSchemaVersion) return {};
    if (version == 0 && !options_.createIfMissing)
      return Error{Format("{0} holds no document store (create it with quorrel-online create)",
                          options_.path)};
    if (version == 1 && !Exec(kUpgradeFromSchema1))
      return Error{LastError("cannot bring the document tables up to date")};
    if (!Exec(kCreateTables)) return Error{LastError("cannot create the document tables")};
    const bool fresh = version == 0;
    Statement mark(db_,
                   "INSERT OR REPLACE INTO store_info (key, value) VALUES ('schema_version', ?1)");
    mark.Bind(1, static_cast<std::int64_t>(kSchemaVersion));
    if (!mark.ok() || mark.Step() != SQLITE_DONE) return Error{LastError("cannot mark the schema")};
    if (fresh) {
      for (const SeedDocument& document : options_.seed) {
        if (const Result<void> stored_seed =
                StoreFields(document.collection, document.id, document.fields, /*replace=*/true);
            !stored_seed)
          return Error{Format("cannot seed the document store: {0}", stored_seed.error())};
      }
    }
    if (!write.Commit()) return Error{LastError("cannot commit the document tables")};
    return {};
  }

  Result<void> WriteFields(std::string_view collection, std::string_view id,
                           const DocumentFields& fields, bool replace) {
    QUORREL_TRY(CheckDocumentPath(collection, id));
    QUORREL_TRY(CheckDocumentFields(fields));
    QUORREL_TRY(Open());
    Transaction write(*this, "BEGIN IMMEDIATE");
    if (!write.ok()) return Error{LastError("cannot start a write")};
    QUORREL_TRY(StoreFields(collection, id, fields, replace));
    if (!write.Commit()) return Error{LastError("cannot commit")};
    return Result<void>{};
  }

  // Inside a write transaction: stores the fields, replacing the document or updating it.
  Result<void> StoreFields(std::string_view collection, std::string_view id,
                           const DocumentFields& fields, bool replace) {
    if (replace) {
      Statement add(db_, "INSERT OR IGNORE INTO documents (collection, id) VALUES (?1, ?2)");
      Statement clear(db_, "DELETE FROM fields WHERE collection = ?1 AND id = ?2");
      if (!add.ok() || !clear.ok()) return Error{LastError("cannot write the document")};
      for (Statement* statement : {&add, &clear}) {
        statement->Bind(1, collection);
        statement->Bind(2, id);
        if (statement->Step() != SQLITE_DONE) return Error{LastError("cannot write the document")};
      }
    } else {
      Statement exists(db_, "SELECT 1 FROM documents WHERE collection = ?1 AND id = ?2");
      if (!exists.ok()) return Error{LastError("cannot update the document")};
      exists.Bind(1, collection);
      exists.Bind(2, id);
      const int rc = exists.Step();
      if (rc == SQLITE_DONE)
        return Error{Format("no document {0} in collection {1}", id, collection)};
      if (rc != SQLITE_ROW) return Error{LastError("cannot update the document")};
    }
    Statement put(db_,
                  "INSERT OR REPLACE INTO fields (collection, id, name, kind, value) "
                  "VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!put.ok()) return Error{LastError("cannot write the document")};
    for (const auto& [name, value] : fields) {
      sqlite3_reset(put.get());
      put.Bind(1, collection);
      put.Bind(2, id);
      put.Bind(3, name);
      BindValue(put, value);
      if (put.Step() != SQLITE_DONE) return Error{LastError("cannot write the document")};
    }
    return {};
  }

  static void BindValue(Statement& put, const DocumentValue& value) {
    sqlite3_stmt* stmt = put.get();
    switch (value.kind()) {
      case DocumentValue::Kind::Null:
        put.Bind(4, std::int64_t{kKindNull});
        // A reset keeps earlier bindings, so without this a null would be stored with the previous
        // field's value.
        sqlite3_bind_null(stmt, 5);
        break;
      case DocumentValue::Kind::Text:
        put.Bind(4, std::int64_t{kKindText});
        put.Bind(5, value.text());
        break;
      case DocumentValue::Kind::Integer:
        put.Bind(4, std::int64_t{kKindInteger});
        put.Bind(5, value.integer());
        break;
      case DocumentValue::Kind::Float:
        put.Bind(4, std::int64_t{kKindFloat});
        sqlite3_bind_double(stmt, 5, value.floating());
        break;
      case DocumentValue::Kind::Boolean:
        put.Bind(4, std::int64_t{kKindBoolean});
        // Stored as 0 or 1; only the kind tells true from the integer 1, and it keeps booleans out
        // of the ordered query.
        put.Bind(5, std::int64_t{value.boolean() ? 1 : 0});
        break;
    }
  }

  // The reverse of BindValue: the stored kind, not SQLite's column type, picks the type. Null and
  // unknown kinds both come back as Null.
  static DocumentValue ColumnValue(Statement& row, int kindColumn, int valueColumn) {
    sqlite3_stmt* stmt = row.get();
    switch (sqlite3_column_int(stmt, kindColumn)) {
      case kKindText:
        return DocumentValue::Text(row.Text(valueColumn));
      case kKindInteger:
        return DocumentValue::Integer(sqlite3_column_int64(stmt, valueColumn));
      case kKindFloat:
        return DocumentValue::Float(sqlite3_column_double(stmt, valueColumn));
      case kKindBoolean:
        return DocumentValue::Boolean(sqlite3_column_int64(stmt, valueColumn) != 0);
      default:
        return DocumentValue::Null();
    }
  }

  static std::string OversizedError(std::string_view collection, std::string_view id) {
    return Format("document {0} in collection {1} is over the size limit of a document", id,
                  collection);
  }

  // Inside a read: fills `snapshot` (named by its id) from the tables, and gives whether it fits
  // the limits of writes; one that does not is read no further.
  Result<bool> ReadDocument(std::string_view collection, DocumentSnapshot& snapshot) {
    Statement exists(db_, "SELECT 1 FROM documents WHERE collection = ?1 AND id = ?2");
    Statement rows(db_, "SELECT name, kind, value FROM fields WHERE collection = ?1 AND id = ?2");
    if (!exists.ok() || !rows.ok()) return Error{LastError("cannot read the document")};
    for (Statement* statement : {&exists, &rows}) {
      statement->Bind(1, collection);
      statement->Bind(2, snapshot.id);
    }
    const int rc = exists.Step();
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return Error{LastError("cannot read the document")};
    snapshot.exists = true;
    std::size_t bytes = 0;
    int step;
    while ((step = rows.Step()) == SQLITE_ROW) {
      DocumentValue value = ColumnValue(rows, 1, 2);
      std::string name = rows.Text(0);
      bytes += name.size() + (value.kind() == DocumentValue::Kind::Text ? value.text().size() : 8);
      if (value.text().size() > kMaxDocumentTextBytes || bytes > kMaxDocumentBytes) break;
      snapshot.fields.emplace(std::move(name), std::move(value));
    }
    if (step == SQLITE_ROW || step == SQLITE_TOOBIG) {
      snapshot.fields.clear();
      return false;
    }
    if (step != SQLITE_DONE) return Error{LastError("cannot read the document")};
    return true;
  }

  // Reads the documents whose ids the statement lists, in its order, until `limit` were read;
  // documents over the limits are left out.
  Result<std::vector<DocumentSnapshot>> ReadListed(std::string_view collection, Statement& ids,
                                                   std::size_t limit) {
    std::vector<DocumentSnapshot> documents;
    int step = SQLITE_DONE;
    while (documents.size() < limit && (step = ids.Step()) == SQLITE_ROW) {
      DocumentSnapshot document{ids.Text(0), false, {}};
      const Result<bool> fits = ReadDocument(collection, document);
      if (!fits) return Error{fits.error()};
      if (fits.value()) documents.push_back(std::move(document));
    }
    if (step != SQLITE_DONE && step != SQLITE_ROW) return Error{LastError("cannot list documents")};
    return documents;
  }

  SqliteStoreOptions options_;
  sqlite3* db_ = nullptr;
  bool opened_ = false;  // the file opened (so a later failure means its tables are wrong)
  bool ready_ = false;
  bool damaged_ = false;  // SQLite found the file damaged (or not a database at all)
  bool locked_ = false;   // the last failure was another program's lock
};

}  // namespace

std::unique_ptr<DocumentEngine> MakeSqliteDocumentEngine(SqliteStoreOptions options) {
  return std::make_unique<SqliteDocumentEngine>(std::move(options));
}

std::vector<std::string> SqliteQueryTopPlan(DocumentEngine& engine) {
  // An engine of another type gives an empty list, as does a store that cannot be opened.
  auto* sqlite = dynamic_cast<SqliteDocumentEngine*>(&engine);
  return sqlite ? sqlite->QueryTopPlan() : std::vector<std::string>{};
}

}  // namespace quorrel
