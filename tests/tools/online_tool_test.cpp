// quorrel-online run as the operator runs it, against an SQLite file and a PostgreSQL cluster.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "platform/document_store.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/postgres/postgres_document_engine.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "store_schema/game_schema.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::PostgresCluster;
using testing::TempFolder;
using testing::ToolRun;

// Passes the arguments as given, so the caller has to name the store; OnlineTool::Run adds it for
// the fixture's tests.
ToolRun RunOnline(const std::vector<std::string>& args) {
  return testing::RunTool(QUORREL_ONLINE_TOOL, args);
}

enum class Backend { Sqlite, Postgres };

// Runs each of its tests once per backend. The tool reaches the store by the address in store_,
// while direct_ is an engine the test opens on the same database, to write what the game would
// have written and to see what the tool really stored. Nothing but the database connects the two.
class OnlineTool : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Sqlite) {
      // The tool takes the path behind a "sqlite:" prefix, the engine takes the bare path; both
      // have to name the same file.
      store_ = "sqlite:" + folder_.File("documents.db");
      SqliteStoreOptions options;
      options.path = folder_.File("documents.db");
      direct_ = MakeSqliteDocumentEngine(options);
    } else {
      PostgresCluster& cluster = PostgresCluster::Shared();
      QUORREL_REQUIRE_POSTGRES(cluster);
      // The cluster is shared between tests, but each test asks it for a new database, so what one
      // stores doesn't turn up in another's lists. An empty name is taken as a failure.
      database_ = cluster.CreateDatabase();
      ASSERT_FALSE(database_.empty());
      const std::string& database = database_;
      store_ = cluster.ConnectionUri(database);
      PostgresStoreOptions options;
      options.connection = cluster.ConnectionString(database);
      options.schema = GameStoreSchema();
      direct_ = MakePostgresDocumentEngine(options);
    }
  }

  ToolRun Run(std::vector<std::string> args) {
    args.push_back("--store");
    args.push_back(store_);
    return RunOnline(args);
  }

  // The schema version the store says it has, set or checked by hand.
  bool SetSchemaVersion(int version) {
    if (GetParam() == Backend::Postgres)
      return PostgresCluster::Shared().RunSql(
          "UPDATE quorrel_store_info SET value = " + std::to_string(version), database_);
    // The version lies in a table named store_info here and quorrel_store_info in PostgreSQL.
    // Without a WHERE the update touches every row.
    return SqliteSql("UPDATE store_info SET value = " + std::to_string(version));
  }
  // The test learns only whether a statement succeeded, not what it selected, so the comparison is
  // turned into an error: with 99 expected and 1 stored, the statement raises one and this gives
  // false.
  bool SchemaVersionIs(int version) {
    if (GetParam() == Backend::Postgres)
      return PostgresCluster::Shared().RunSql(
          "DO $$ BEGIN IF (SELECT value FROM quorrel_store_info) <> " + std::to_string(version) +
              " THEN RAISE EXCEPTION 'other version'; END IF; END $$",
          database_);
    // abs() of the least whole number is an error: the statement fails unless the value matches.
    return SqliteSql("SELECT CASE WHEN value = " + std::to_string(version) +
                     " THEN 1 ELSE abs(-9223372036854775807 - 1) END FROM store_info");
  }
  // Opens a connection of its own for one statement. With no callback, rows are dropped after
  // being computed, which is enough for a SELECT that fails on purpose.
  bool SqliteSql(const std::string& sql) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(folder_.File("documents.db").c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Runs after a failed open too: SQLite may hand back a handle that still has to be freed, and
    // closing a null one does nothing.
    sqlite3_close(db);
    return ok;
  }

  // Declared before direct_, and members are destroyed in reverse order, so the engine goes before
  // the folder that holds its SQLite file.
  TempFolder folder_;
  std::string store_;
  std::string database_;
  std::unique_ptr<DocumentEngine> direct_;
};

TEST_P(OnlineTool, SetsUpAndShowsEverythingTheGameReads) {
  const ToolRun created =
      Run({"create", "--seed", testing::SourceDir() + "/content/online/seed.json"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  // The first 14 characters are an id of 7, a tab and a name of 6, so the rest of the line stays
  // out of the comparison.
  EXPECT_EQ(Run({"promo", "list"}).out.substr(0, 14), "promo_1\tTangle");

  // Configuration from a file, shown back as JSON.
  const std::string config = folder_.File("config.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool is run on it.
  std::ofstream(config)
      << R"({"test_flight": false, "global_version_code": 1.6, "bundle_code": 7})";
  ASSERT_EQ(Run({"config", "set", config}).exitCode, 0);
  const ToolRun shown = Run({"config", "show"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const Result<JsonNode> parsed = ParseJson(shown.out);
  ASSERT_TRUE(parsed.ok()) << shown.out;
  EXPECT_EQ(parsed.value()["bundle_code"].AsInt(), 7);
  EXPECT_FLOAT_EQ(parsed.value()["global_version_code"].AsFloat(), 1.6f);
  EXPECT_FALSE(parsed.value().HasMember("isShowAds"));  // the whole document was replaced

  // Promotions: add, list, remove; bad addresses are refused before the store is touched.
  ASSERT_EQ(Run({"promo", "add", "promo_9", "--game-name", "Nine", "--img-url",
                 "https://cdn.example/nine.png", "--app-url", "https://store.example/nine"})
                .exitCode,
            0);
  EXPECT_NE(
      Run({"promo", "list"})
          .out.find("promo_9\tNine\thttps://cdn.example/nine.png\thttps://store.example/nine\n"),
      std::string::npos);
  const ToolRun badPicture = Run({"promo", "add", "p", "--game-name", "x", "--img-url",
                                  "file:///etc/passwd", "--app-url", "https://a.example"});
  EXPECT_EQ(badPicture.exitCode, 2);
  EXPECT_FALSE(direct_->Read("native_ads_data", "p").value().exists);
  ASSERT_EQ(Run({"promo", "remove", "promo_9"}).exitCode, 0);
  // Removing what is no longer there gives 1, an answer from the store; 2 stands for refused
  // arguments, as with the bad picture address above.
  EXPECT_EQ(Run({"promo", "remove", "promo_9"}).exitCode, 1);
  EXPECT_EQ(Run({"promo", "list"}).out.find("promo_9"), std::string::npos);

  // Users the game wrote: the leaderboard best first, the export as JSON.
  ASSERT_TRUE(direct_
                  ->Write("users", "d1",
                          {{"userName", DocumentValue::Text("Ada")},
                           {"totalStars", DocumentValue::Integer(12)}})
                  .ok());
  ASSERT_TRUE(direct_
                  ->Write("users", "d2",
                          {{"userName", DocumentValue::Text("\x1b[2Jevil")},
                           {"totalStars", DocumentValue::Integer(30)}})
                  .ok());
  const ToolRun board = Run({"leaderboard"});
  ASSERT_EQ(board.exitCode, 0) << board.err;
  // Rank, name, stars and id, split by tabs. d2 was written last but has 30 stars against 12, so
  // it comes first; the escape byte of its name is shown as four plain characters.
  EXPECT_EQ(board.out, "1\t\\x1b[2Jevil\t30\td2\n2\tAda\t12\td1\n");  // no raw escape codes
  const ToolRun exported = Run({"users", "export"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const Result<JsonNode> users = ParseJson(exported.out);
  ASSERT_TRUE(users.ok()) << exported.out;
  EXPECT_EQ(users.value()["users"]["d1"]["userName"].AsText(), "Ada");
  EXPECT_EQ(users.value()["users"]["d2"]["totalStars"].AsInt(), 30);

  ASSERT_TRUE(
      direct_->Write(kAnalyticsCollection, "e1", {{"name", DocumentValue::Text("level_btn")}})
          .ok());
  ASSERT_TRUE(
      direct_->Write(kAnalyticsCollection, "e2", {{"name", DocumentValue::Text("level_btn")}})
          .ok());
  ASSERT_TRUE(
      direct_->Write(kAnalyticsCollection, "e3", {{"name", DocumentValue::Text("category_btn")}})
          .ok());
  EXPECT_EQ(Run({"events"}).out, "category_btn\t1\nlevel_btn\t2\n");

  // Created again: nothing the operator changed is undone.
  ASSERT_EQ(Run({"create", "--seed", testing::SourceDir() + "/content/online/seed.json"}).exitCode,
            0);
  EXPECT_EQ(direct_->Read("remote_data", "android_data").value().Field("bundle_code"),
            DocumentValue::Integer(7));
}

TEST_P(OnlineTool, CreateLeavesAStoreOfANewerVersionAsItIs) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  ASSERT_TRUE(direct_->Write("users", "d1", {{"totalStars", DocumentValue::Integer(3)}}).ok());
  // Set by hand only once create has made the table that the update needs.
  ASSERT_TRUE(SetSchemaVersion(99));
  const ToolRun created = Run({"create"});
  EXPECT_EQ(created.exitCode, 1);
  EXPECT_NE(created.err.find("was made by a newer version (schema 99)"), std::string::npos)
      << created.err;
  // Looks at the stored version itself: create could have lowered it and still have exited with 1.
  EXPECT_TRUE(SchemaVersionIs(99)) << "not written down to this build's";
}

TEST_P(OnlineTool, UsersCanBeRenamedAndRemovedWithTheirEvents) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  for (const char* id : {"d1", "d2"})
    ASSERT_TRUE(direct_
                    ->Write("users", id,
                            {{"userName", DocumentValue::Text("Guest")},
                             {"totalStars", DocumentValue::Integer(4)}})
                    .ok());
  for (const char* event : {"e1", "e2", "e3"})
    ASSERT_TRUE(direct_
                    ->Write(kAnalyticsCollection, event,
                            {{"name", DocumentValue::Text("level_btn")},
                             {"device_id", DocumentValue::Text(event[1] == '3' ? "d2" : "d1")}})
                    .ok());

  const ToolRun renamed = Run({"users", "rename", "d1", "Ada Lovelace"});
  ASSERT_EQ(renamed.exitCode, 0) << renamed.err;
  // Compares the whole document, so a rename that dropped or changed the 4 stars would fail here.
  EXPECT_EQ(direct_->Read("users", "d1").value().fields,
            (DocumentFields{{"userName", DocumentValue::Text("Ada Lovelace")},
                            {"totalStars", DocumentValue::Integer(4)}}));
  // Among the refused names are one of 21 characters and some with control or direction-changing
  // characters, written as UTF-8 bytes. A \x escape takes in all hex digits that follow it, so the
  // word behind one has to start with another letter, as oops, mark and line do.
  for (const std::string& bad :
       {std::string(""), std::string(21, 'x'), std::string("a\x1b[2J"),
        std::string("evil\xe2\x80\xaeoops"), std::string("mark\xe2\x80\x8f"),
        std::string("arabic\xd8\x9cmark"), std::string("next\xc2\x85line")}) {
    const ToolRun refused = Run({"users", "rename", "d1", bad});
    EXPECT_EQ(refused.exitCode, 2) << bad;
  }
  EXPECT_EQ(Run({"users", "rename", "nobody", "Bo"}).exitCode, 1);
  EXPECT_EQ(direct_->Read("users", "d1").value().Field("userName"),
            DocumentValue::Text("Ada Lovelace"));

  // Removing the user takes e1 and e2 along, as their device_id is d1; e3 belongs to d2 and is
  // left.
  const ToolRun removed = Run({"users", "remove", "d1"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_FALSE(direct_->Read("users", "d1").value().exists);
  const auto events = direct_->ReadAll(kAnalyticsCollection);
  ASSERT_TRUE(events.ok());
  ASSERT_EQ(events.value().size(), 1u);
  EXPECT_EQ(events.value()[0].id, "e3") << "another device's events stay";
  EXPECT_TRUE(direct_->Read("users", "d2").value().exists);
  EXPECT_EQ(Run({"users", "remove", "d1"}).exitCode, 1) << "nothing left to remove";
}

TEST_P(OnlineTool, EventsPerLevelSayHowManyStartAndFinishAndHowLongItTakes) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  struct Event {
    const char* name;
    const char* level;
    std::int64_t timeMs;
    // Zero means that the event carries no seconds; the loop then leaves the field out.
    double seconds;
  };
  // For b1_p1_0 this makes 3 starts, 2 completes and 1 hint, with times of 30 and 10.5 seconds:
  // mean and median are both 40.5 / 2 = 20.25. b1_p1_1 is started once and never completed. The
  // last event has no level, so it counts in the lists by name but not in those by level.
  const Event events[] = {
      {"level_start", "b1_p1_0", 1000, 0},     {"level_start", "b1_p1_0", 2000, 0},
      {"level_start", "b1_p1_0", 3000, 0},     {"hint_used", "b1_p1_0", 3100, 0},
      {"level_complete", "b1_p1_0", 3500, 30}, {"level_complete", "b1_p1_0", 4000, 10.5},
      {"level_start", "b1_p1_1", 5000, 0},     {"level_btn", nullptr, 5000, 0},
  };
  int n = 0;
  for (const Event& e : events) {
    DocumentFields fields{{"name", DocumentValue::Text(e.name)},
                          {"time_ms", DocumentValue::Integer(e.timeMs)}};
    if (e.level != nullptr) fields["level_id"] = DocumentValue::Text(e.level);
    if (e.seconds > 0) fields["seconds"] = DocumentValue::Float(e.seconds);
    ASSERT_TRUE(direct_->Write(kAnalyticsCollection, "e" + std::to_string(++n), fields).ok());
  }
  const ToolRun byLevel = Run({"events", "--by", "level"});
  ASSERT_EQ(byLevel.exitCode, 0) << byLevel.err;
  // Columns as named in the CSV header below. Without completes there is no mean or median, and
  // the two columns stay empty while their tabs remain.
  EXPECT_EQ(byLevel.out, "b1_p1_0\t3\t2\t1\t20.25\t20.25\nb1_p1_1\t1\t0\t0\t\t\n");
  // From 3200 ms on, the starts at 1000 to 3000 and the hint at 3100 drop out, while the completes
  // at 3500 and 4000 stay; a level can thus show 2 completes with 0 starts.
  EXPECT_EQ(Run({"events", "--by", "level", "--since", "3200", "--format", "csv"}).out,
            "level,starts,completes,hints,mean_seconds,median_seconds\r\n"
            "b1_p1_0,0,2,0,20.25,20.25\r\nb1_p1_1,1,0,0,,\r\n");
  const Result<JsonNode> json = ParseJson(Run({"events", "--format", "json"}).out);
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(json.value()["events"].ToJson(),
            R"([{"name":"hint_used","count":1},{"name":"level_btn","count":1},)"
            R"({"name":"level_complete","count":2},{"name":"level_start","count":4}])");
  // The date is 4000 ms after the epoch. The complete at exactly 4000 is counted and the one at
  // 3500 isn't, so the limit itself belongs to the range.
  EXPECT_EQ(Run({"events", "--since", "1970-01-01T00:00:04Z"}).out,
            "level_btn\t1\nlevel_complete\t1\nlevel_start\t1\n");
  EXPECT_EQ(Run({"events", "--since", "yesterday"}).exitCode, 2);
  // The store may also come before the command.
  EXPECT_EQ(RunOnline({"--store", store_, "events", "--since", "4500"}).out,
            "level_btn\t1\nlevel_start\t1\n");
}

INSTANTIATE_TEST_SUITE_P(Stores, OnlineTool, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) {
                           // Test names end in /Sqlite or /Postgres in place of an index; a new
                           // backend needs its own name here, as googletest wants them unique.
                           return param.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

// A configuration the game will pass over (it reads the document only while "test_flight" is
// false) is refused unless forced, and then stored as given with a note.
TEST(OnlineToolUsage, ConfigSetRefusesADocumentTheGameWillNotReadUnlessForced) {
  TempFolder folder;
  const std::string store = "sqlite:" + folder.File("documents.db");
  ASSERT_EQ(RunOnline({"create", "--store", store}).exitCode, 0);
  struct Case {
    const char* document;
    const char* note;  // "" when the game reads it
  };
  // The text "False" counts as false just as the boolean does, but "maybe" is refused; leaving the
  // member out is refused as well.
  const Case cases[] = {
      {R"({"bundle_code":5})", "it has no \"test_flight\", so the game will not read it"},
      {R"({"bundle_code":5,"test_flight":true})", "\"test_flight\" is true, so"},
      {R"({"bundle_code":5,"test_flight":"maybe"})", "\"test_flight\" is neither true nor false"},
      {R"({"bundle_code":5,"test_flight":false})", ""},
      {R"({"bundle_code":5,"test_flight":"False"})", ""},
  };
  // Counts up to give 11 to 15, one per case, and never the 5 of the documents under test, so the
  // number read back tells which of the two is in the store.
  int bundle = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    ASSERT_TRUE(files::WriteText(
        folder.File("before.json"),
        R"({"test_flight":false,"bundle_code":)" + std::to_string(++bundle) + "}"));
    ASSERT_EQ(RunOnline({"config", "set", folder.File("before.json"), "--store", store}).exitCode,
              0);
    const std::string file = folder.File("remote.json");
    ASSERT_TRUE(files::WriteText(file, c.document));
    const ToolRun run = RunOnline({"config", "set", file, "--store", store});
    if (*c.note == '\0') {
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("--force"), std::string::npos) << run.err;
      EXPECT_EQ(ParseJson(RunOnline({"config", "show", "--store", store}).out)
                    .ValueOr({})["bundle_code"]
                    .AsInt(),
                bundle)
          << "the configuration in place stays";
      const ToolRun forced = RunOnline({"config", "set", file, "--force", "--store", store});
      EXPECT_EQ(forced.exitCode, 0) << forced.err;
      EXPECT_NE(forced.err.find(std::string("quorrel-online: note: ") + c.note), std::string::npos)
          << forced.err;
    }
    const ToolRun shown = RunOnline({"config", "show", "--store", store});
    // Both ways end here with the tested document stored: at once when the game reads it, by
    // --force when not.
    EXPECT_EQ(ParseJson(shown.out).ValueOr({})["bundle_code"].AsInt(), 5) << "stored as given";
  }
}

TEST(OnlineToolUsage, ConfigSetKeepsEveryEarlierVersionToRollBackTo) {
  TempFolder folder;
  const std::string store = "sqlite:" + folder.File("documents.db");
  ASSERT_EQ(RunOnline({"create", "--store", store}).exitCode, 0);
  EXPECT_EQ(RunOnline({"config", "rollback", "--store", store}).exitCode, 1) << "nothing to undo";
  for (int bundle : {1, 2, 3}) {
    const std::string file = folder.File("c" + std::to_string(bundle) + ".json");
    ASSERT_TRUE(files::WriteText(
        file, R"({"test_flight":false,"bundle_code":)" + std::to_string(bundle) + "}"));
    ASSERT_EQ(RunOnline({"config", "set", file, "--store", store}).exitCode, 0);
  }
  const auto bundleNow = [&] {
    return ParseJson(RunOnline({"config", "show", "--store", store}).out)
        .ValueOr({})["bundle_code"]
        .AsInt();
  };
  const Result<JsonNode> history =
      ParseJson(RunOnline({"config", "history", "--format", "json", "--store", store}).out);
  ASSERT_TRUE(history.ok());
  // Three sets leave two entries: the first replaced nothing, and the third is the one in use.
  ASSERT_EQ(history.value()["history"].Elements().size(), 2u);
  EXPECT_EQ(history.value()["history"][0]["version"].AsInt(), 1);
  // The kept text has its members in alphabetical order, though the file had test_flight first.
  EXPECT_EQ(history.value()["history"][0]["json"].AsText(),
            R"({"bundle_code":1,"test_flight":false})");
  EXPECT_EQ(history.value()["history"][1]["json"].AsText(),
            R"({"bundle_code":2,"test_flight":false})");

  // With bundle 3 in use this brings back 2 and keeps 3 as version 3; the next rollback, to
  // version 1, keeps 2 in its turn. That is why asking for version 3 below restores bundle 3.
  ASSERT_EQ(RunOnline({"config", "rollback", "--store", store}).exitCode, 0);
  EXPECT_EQ(bundleNow(), 2) << "the newest kept";
  ASSERT_EQ(RunOnline({"config", "rollback", "1", "--store", store}).exitCode, 0);
  EXPECT_EQ(bundleNow(), 1);
  // Each rollback kept what it replaced, so it can be undone in turn.
  ASSERT_EQ(RunOnline({"config", "rollback", "3", "--store", store}).exitCode, 0);
  EXPECT_EQ(bundleNow(), 3);
  EXPECT_EQ(RunOnline({"config", "rollback", "99", "--store", store}).exitCode, 1);
  EXPECT_EQ(bundleNow(), 3);
}

TEST(OnlineToolUsage, ExitCodesSayWhatWentWrong) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  // Code 1 is for a store that can't be reached; the others are mistakes in the arguments or in
  // the file they name, with code 2.
  const std::vector<Case> cases = {
      {{"leaderboard", "--store", "sqlite:" + folder.File("none.db")}, 1, "Unreachable: "},
      {{"leaderboard", "--store", "mysql://x"}, 2, "a store address is"},
      {{"config", "set", folder.File("missing.json"), "--store", "sqlite:x.db"},
       2,
       "missing.json: No such file or directory"},
      {{"bogus"}, 2, ""},
      {{"leaderboard", "--store", "host=/x password=hunter2"}, 2, "a store address is"},
      {{"config", "set", ".", "--store", "sqlite:x.db"}, 2, "quorrel-online: cannot read .: not a"},
      {{"leaderbord", "--store", "sqlite:x.db"},
       2,
       "quorrel-online: unknown command \"leaderbord\" (did you mean leaderboard?)"},
      {{"config", "show", "--stor", "sqlite:x.db"},
       2,
       "quorrel-online config show: unknown option --stor (did you mean --store?)"},
      {{"users"}, 2, "quorrel-online users: name a command: export"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunOnline(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[0] << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Run on every case but meant for the one whose address holds a password: the error must not
    // repeat it.
    EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::ifstream(folder.File("none.db")).good());  // "show" commands create nothing
}

}  // namespace
}  // namespace quorrel
