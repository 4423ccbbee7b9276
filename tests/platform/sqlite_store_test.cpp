// What only the embedded store does: its file, WAL mode, the seed, the index plan.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::TempFolder;

// Returns an engine even when the file cannot be opened; the failure shows in the calls made on
// it. Damaged files are not set aside here, since that option keeps its default.
std::unique_ptr<DocumentEngine> Open(const std::string& path, std::vector<SeedDocument> seed = {},
                                     bool create = true) {
  SqliteStoreOptions options;
  options.path = path;
  options.seed = std::move(seed);
  options.createIfMissing = create;
  return MakeSqliteDocumentEngine(std::move(options));
}

// Reads in binary so that comparisons are exact to the byte. A file that cannot be opened gives an
// empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SqliteStore, TheOrderedQueryIsServedByItsIndexWithoutASortStep) {
  TempFolder folder;
  auto engine = Open(folder.File("documents.db"));
  // The values run from 0 to 36 and repeat, as 300 documents share 37 of them, so the query has
  // ties to put in order as well.
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(engine
                    ->Write("users", "u" + std::to_string(i),
                            {{"userName", DocumentValue::Text("n")},
                             {"totalStars", DocumentValue::Integer(i % 37)}})
                    .ok());
  const std::vector<std::string> plan = SqliteQueryTopPlan(*engine);
  ASSERT_FALSE(plan.empty());
  std::string all;
  for (const std::string& step : plan) all += step + "\n";
  // These are SQLite's own words for a query plan: a lookup through the leading index columns
  // names them with "=?", a walk over a whole table or index says SCAN, and a separate sort says
  // TEMP B-TREE.
  EXPECT_NE(all.find("INDEX fields_by_number (collection=? AND name=?)"), std::string::npos) << all;
  EXPECT_EQ(all.find("TEMP B-TREE"), std::string::npos) << all;  // no sort of its own
  EXPECT_EQ(all.find("SCAN"), std::string::npos) << all;
}

TEST(SqliteStore, WritesGoThroughTheWriteAheadLog) {
  TempFolder folder;
  auto engine = Open(folder.File("documents.db"));
  ASSERT_TRUE(engine->Write("users", "a", {{"totalStars", DocumentValue::Integer(1)}}).ok());
  // Checked while the engine is open, because SQLite normally removes this file when the last
  // connection closes.
  EXPECT_TRUE(std::filesystem::exists(folder.File("documents.db-wal")));
  // A second connection (the operator tool beside the game) sees the write and can write too.
  auto other = Open(folder.File("documents.db"));
  Result<DocumentSnapshot> read = other->Read("users", "a");
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().Field("totalStars"), DocumentValue::Integer(1));
  ASSERT_TRUE(other->Update("users", "a", {{"totalStars", DocumentValue::Integer(2)}}).ok());
  // The first connection must see what the second one wrote, so neither may answer from an old
  // copy.
  EXPECT_EQ(engine->Read("users", "a").value().Field("totalStars"), DocumentValue::Integer(2));
}

TEST(SqliteStore, TheSeedIsWrittenOnlyWhenTheStoreIsFirstMade) {
  TempFolder folder;
  const std::vector<SeedDocument> seed = {
      {"remote_data", "android_data", {{"test_flight", DocumentValue::Boolean(false)}}},
      {"native_ads_data", "p1", {{"img_url", DocumentValue::Text("a.png")}}},
      {"native_ads_data", "p2", {{"img_url", DocumentValue::Text("b.png")}}},
  };
  {
    // The block ends this engine's life before the store is opened again, as a restart of the game
    // would.
    auto engine = Open(folder.File("documents.db"), seed);
    Result<std::vector<DocumentSnapshot>> ads = engine->ReadAll("native_ads_data");
    ASSERT_TRUE(ads.ok()) << ads.error();
    ASSERT_EQ(ads.value().size(), 2u);
    EXPECT_EQ(ads.value()[1].Field("img_url"), DocumentValue::Text("b.png"));
    EXPECT_TRUE(engine->Read("remote_data", "android_data").value().exists);
    // The operator changes the store; the next start must not undo that.
    ASSERT_TRUE(engine->Delete("native_ads_data", "p1").ok());
    ASSERT_TRUE(
        engine
            ->Update("remote_data", "android_data", {{"test_flight", DocumentValue::Boolean(true)}})
            .ok());
  }
  // The same seed is offered again. Had it been applied, p1 would be back and test_flight would be
  // false.
  auto again = Open(folder.File("documents.db"), seed);
  Result<std::vector<DocumentSnapshot>> ads = again->ReadAll("native_ads_data");
  ASSERT_TRUE(ads.ok());
  ASSERT_EQ(ads.value().size(), 1u);
  EXPECT_EQ(ads.value()[0].id, "p2");
  EXPECT_EQ(again->Read("remote_data", "android_data").value().Field("test_flight"),
            DocumentValue::Boolean(true));
}

// A store made by the first version of the file: fields in a WITHOUT ROWID table.
constexpr const char* kSchema1Store = R"sql(
CREATE TABLE store_info (key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, PRIMARY KEY (collection, id))
  WITHOUT ROWID;
CREATE TABLE fields (collection TEXT NOT NULL, id TEXT NOT NULL, name TEXT NOT NULL,
  kind INTEGER NOT NULL, value, PRIMARY KEY (collection, id, name),
  FOREIGN KEY (collection, id) REFERENCES documents (collection, id) ON DELETE CASCADE)
  WITHOUT ROWID;
CREATE INDEX fields_by_number ON fields (collection, name, value DESC, id) WHERE kind IN (2, 3);
INSERT INTO store_info VALUES ('schema_version', 1);
INSERT INTO documents VALUES ('users', 'a'), ('users', 'b');
INSERT INTO fields VALUES ('users', 'a', 'userName', 1, 'Ada'), ('users', 'a', 'totalStars', 2, 7),
  ('users', 'b', 'userName', 1, 'Bo'), ('users', 'b', 'totalStars', 3, 9.5);
)sql";

// Runs plain SQL past the engine, to lay down a file the engine did not make. The SQL is skipped
// if the opening fails, yet the handle is closed either way: SQLite usually hands one out even on
// failure, and closing null does nothing.
bool RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Starts from the old tables with two users and checks that values keep their kinds: the 7 stored
// as kind 2 comes back as an integer, the 9.5 stored as kind 3 as a float.
TEST(SqliteStore, AStoreOfTheFirstSchemaIsBroughtUpToDateWithEveryDocument) {
  TempFolder folder;
  const std::string path = folder.File("documents.db");
  ASSERT_TRUE(RunSql(path, kSchema1Store));
  // The seed is passed on purpose to a store that already exists, to show that bringing it up to
  // date does not count as making it.
  auto engine = Open(path, {{"users", "seeded", {}}});
  EXPECT_EQ(engine->CheckDependencies().status, DependencyStatus::Available);
  EXPECT_EQ(engine->Read("users", "a").value().fields,
            (DocumentFields{{"userName", DocumentValue::Text("Ada")},
                            {"totalStars", DocumentValue::Integer(7)}}));
  const Result<std::vector<DocumentSnapshot>> top = engine->QueryTop("users", "totalStars", 5);
  ASSERT_TRUE(top.ok()) << top.error();
  ASSERT_EQ(top.value().size(), 2u);  // the seed is for new stores only
  // Integers and floats are ranked together by value, so b with 9.5 comes before a with 7.
  EXPECT_EQ(top.value()[0].Field("totalStars"), DocumentValue::Float(9.5));
  // Changing and deleting must work on the converted tables too; with b gone, a alone is left.
  ASSERT_TRUE(engine->Update("users", "a", {{"totalStars", DocumentValue::Integer(8)}}).ok());
  ASSERT_TRUE(engine->Delete("users", "b").ok());
  EXPECT_EQ(engine->ReadAll("users").value().size(), 1u);

  // The next start finds it up to date, its index in use.
  engine = Open(path);
  // The assignment above builds the new engine before it destroys the old one, so the two exist
  // side by side for a moment.
  EXPECT_EQ(engine->Read("users", "a").value().Field("totalStars"), DocumentValue::Integer(8));
  std::string plan;
  for (const std::string& step : SqliteQueryTopPlan(*engine)) plan += step + "\n";
  EXPECT_NE(plan.find("INDEX fields_by_number"), std::string::npos) << plan;
}

TEST(SqliteStore, AFileThatCannotBeOpenedIsAnErrorAndTheNextCallTriesAgain) {
  TempFolder folder;
  const std::string path = folder.File("later/documents.db");  // the folder is not there yet
  // Making the engine succeeds although the file cannot be; the checks below report the failure.
  auto engine = Open(path);
  const DependencyReport report = engine->CheckDependencies();
  EXPECT_EQ(report.status, DependencyStatus::Unreachable);
  EXPECT_NE(report.detail.find("cannot open the document store"), std::string::npos)
      << report.detail;
  EXPECT_FALSE(engine->Read("users", "a").ok());

  std::filesystem::create_directory(folder.File("later"));
  // The same engine recovers without being made again, so a failed opening must not be final.
  EXPECT_EQ(engine->CheckDependencies().status, DependencyStatus::Available);
  // A document without fields is valid.
  EXPECT_TRUE(engine->Write("users", "a", {}).ok());
}

TEST(SqliteStore, AFileThatIsNotAStoreIsLeftAlone) {
  TempFolder folder;
  const std::string path = folder.File("documents.db");
  const std::string text = "this is somebody's notes, not a database\n";
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the engine looks at it.
  std::ofstream(path) << text;
  auto engine = Open(path);
  // Any status but Available will do; what counts is that the write fails and the file keeps its
  // bytes.
  EXPECT_NE(engine->CheckDependencies().status, DependencyStatus::Available);
  const Result<void> written = engine->Write("users", "a", {});
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(ReadBytes(path), text);

  // The operator tool opens without creating: a mistyped path makes no new file.
  auto missing = Open(folder.File("missing.db"), {}, /*create=*/false);
  // The check comes before the look at the disk, since it is the attempt to open that could have
  // made the file.
  EXPECT_EQ(missing->CheckDependencies().status, DependencyStatus::Unreachable);
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.db")));
}

// Damaged stores, each as it was found: in the game they are kept aside and made afresh.
struct Damage {
  // Names the case in the output when an expectation fails.
  const char* what;
  // Leaves the finished damaged file at the path, with nothing holding it open; the folder must
  // exist already.
  std::function<void(const std::string& path)> make;
};

// Overwrites the bytes from `from` up to but not including `to`. Opening for both reading and
// writing keeps the rest of the file, where writing alone would empty it.
void Garble(const std::string& path, std::streamoff from, std::streamoff to) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(from);
  // The pattern depends on the offset alone, so each run does the same damage: offsets 0, 1 and 2
  // get 0, 131 and 262 % 251 = 11.
  for (std::streamoff at = from; at < to; ++at) file.put(static_cast<char>(at * 131 % 251));
}

// A store of several pages, closed so that everything is in the main file.
void MakeStore(const std::string& path) {
  auto engine = Open(path);
  // The names alone take 200 * 100 = 20000 bytes, which keeps the file longer than the 12288 bytes
  // that the garbling below reaches. With fewer documents it might write past the end instead of
  // into pages.
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(engine
                    ->Write("users", "u" + std::to_string(i),
                            {{"userName", DocumentValue::Text(std::string(100, 'n'))},
                             {"totalStars", DocumentValue::Integer(i)}})
                    .ok());
}

const std::vector<Damage> kDamages = {
    {"not a database", [](const std::string& path) { std::ofstream(path) << "my notes\n"; }},
    {"garbled pages",
     [](const std::string& path) {
       MakeStore(path);
       // Covers offsets 4196 to 12287 and leaves the start of the file as it was, so it still
       // looks like a database when opened.
       Garble(path, 4096 + 100, 3 * 4096);  // past the header: only a full check sees it
     }},
    {"garbled header",
     [](const std::string& path) {
       MakeStore(path);
       // The first 100 bytes are SQLite's file header, including the text that marks the file as a
       // database.
       Garble(path, 0, 100);
     }},
    {"cut short",
     [](const std::string& path) {
       MakeStore(path);
       // The header survives and still speaks of the full length, but the later pages are gone.
       std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     }},
};

// Unlike Open, asks for a damaged file to be moved out of the way and a new store made in its
// place. The seed gives the tests a document by which to recognise the new store.
std::unique_ptr<DocumentEngine> OpenKeepingDamageAside(const std::string& path) {
  SqliteStoreOptions options;
  options.path = path;
  options.seed = {
      {"remote_data", "android_data", {{"test_flight", DocumentValue::Boolean(false)}}}};
  options.keepDamagedAside = true;
  return MakeSqliteDocumentEngine(std::move(options));
}

TEST(SqliteStore, ADamagedStoreIsKeptAsideAndMadeAfreshFromTheSeed) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    TempFolder folder;
    // Has to be in place before the engine opens the store, or the warning looked for below would
    // be missed.
    ScopedLogCapture log;
    const std::string path = folder.File("documents.db");
    // A fatal assertion inside a helper ends just that helper; this passes the failure on to the
    // test.
    ASSERT_NO_FATAL_FAILURE(damage.make(path));
    // Taken before the engine touches the file, to compare with the copy later.
    const std::string damaged = ReadBytes(path);

    auto engine = OpenKeepingDamageAside(path);
    const DependencyReport report = engine->CheckDependencies();
    ASSERT_EQ(report.status, DependencyStatus::Available) << report.detail;
    EXPECT_TRUE(engine->Read("remote_data", "android_data").value().exists) << "seeded anew";
    // No users are carried over, even where the damaged file held 200 of them.
    EXPECT_TRUE(engine->ReadAll("users").value().empty());
    EXPECT_TRUE(engine->Write("users", "me", {{"totalStars", DocumentValue::Integer(1)}}).ok());

    const std::vector<std::string> kept = files::KeptAside(path, "corrupt");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), damaged) << "kept as it was found";
    bool named = false;
    for (const std::string& line : log.sink().Texts(LogLevel::Warning))
      named = named || line.find("kept as " + kept[0]) != std::string::npos;
    EXPECT_TRUE(named) << "the log names the copy";

    // The new store is sound: the next start keeps it.
    engine = OpenKeepingDamageAside(path);
    // The document written after the repair is still there and the number of copies stays at one,
    // so the new file was not taken for damaged.
    EXPECT_EQ(engine->Read("users", "me").value().Field("totalStars"), DocumentValue::Integer(1));
    EXPECT_EQ(files::KeptAside(path, "corrupt").size(), 1u);
  }
}

TEST(SqliteStore, OnlyTheNewestFiveDamagedStoresAreKept) {
  TempFolder folder;
  ScopedLogCapture log;
  const std::string path = folder.File("documents.db");
  for (int i = 0; i < 7; ++i) {
    // Opening for writing empties the file, so the store made in the round before is replaced by a
    // new piece of damage.
    std::ofstream(path) << "damaged " << i << "\n";
    // The engine is a temporary that ends with this statement, so the file is closed before the
    // next round writes to it.
    EXPECT_EQ(OpenKeepingDamageAside(path)->CheckDependencies().status,
              DependencyStatus::Available);
  }
  const std::vector<std::string> kept = files::KeptAside(path, "corrupt");
  ASSERT_EQ(kept.size(), 5u);
  // The copies are listed from oldest to newest. Seven rounds made numbers 0 to 6; with five kept,
  // 0 and 1 are gone and 2 comes first.
  EXPECT_EQ(ReadBytes(kept.front()), "damaged 2\n");
  EXPECT_EQ(ReadBytes(kept.back()), "damaged 6\n");
}

// Another program's hold on the file, through a second SQLite connection.
class Holder {
 public:
  // The SQL is expected to open a transaction and not to end it: the lock lasts as long as this
  // object.
  Holder(const std::string& path, const char* sql) {
    sqlite3_open(path.c_str(), &db_);
    ok_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Closing the connection rolls back the open transaction, which frees the lock and undoes its
  // changes.
  ~Holder() { sqlite3_close(db_); }
  bool ok() const { return ok_; }

 private:
  sqlite3* db_ = nullptr;
  // Stays false if the SQL fails, so a test can make sure the lock is really held before relying
  // on it.
  bool ok_ = false;
};

TEST(SqliteStore, ALockedStoreIsNotDamagedAndOpensOnceTheLockIsGone) {
  TempFolder folder;
  const std::string path = folder.File("documents.db");
  ASSERT_NO_FATAL_FAILURE(MakeStore(path));
  SqliteStoreOptions options;
  options.path = path;
  options.keepDamagedAside = true;
  // Keeps the waits short, as several calls below are meant to run into the lock.
  options.busyTimeoutMilliseconds = 20;
  auto engine = MakeSqliteDocumentEngine(options);
  {
    // Another program holds the whole file: nothing can be read.
    Holder holder(path, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;");
    ASSERT_TRUE(holder.ok());
    const DependencyReport report = engine->CheckDependencies();
    EXPECT_EQ(report.status, DependencyStatus::Unreachable);
    EXPECT_NE(report.detail.find("is locked by another program"), std::string::npos)
        << report.detail;
    // A locked store must give an error, not pass for an empty one.
    EXPECT_FALSE(engine->Read("users", "u1").ok());
    EXPECT_TRUE(files::KeptAside(path, "corrupt").empty()) << "a locked store is not damaged";
  }
  // The holder's block has ended and the lock with it; the engine that failed before now opens the
  // store.
  EXPECT_EQ(engine->CheckDependencies().status, DependencyStatus::Available);
  EXPECT_EQ(engine->Read("users", "u1").value().Field("totalStars"), DocumentValue::Integer(1));

  {
    // Another program writes: the store opens and reads; writes wait their turn.
    Holder holder(path, "BEGIN IMMEDIATE; DELETE FROM fields WHERE id = 'u2';");
    // BEGIN IMMEDIATE takes the write lock but lets others read, unlike the exclusive lock above.
    ASSERT_TRUE(holder.ok());
    auto second = MakeSqliteDocumentEngine(options);
    EXPECT_EQ(second->CheckDependencies().status, DependencyStatus::Available);
    // The deletion is not committed, so other connections still see u2 with its 2.
    EXPECT_EQ(second->Read("users", "u2").value().Field("totalStars"), DocumentValue::Integer(2));
    // Waits for the busy timeout, then fails, because the holder does not let go within this
    // block.
    const Result<void> written = second->Write("users", "u3", {});
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("locked"), std::string::npos) << written.error();
  }
  // The same write succeeds once the holder is gone.
  EXPECT_TRUE(engine->Write("users", "u3", {}).ok());
  EXPECT_TRUE(files::KeptAside(path, "corrupt").empty());
}

}  // namespace
}  // namespace quorrel
