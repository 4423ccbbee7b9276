// quorrel-online run as the operator runs it, against an SQLite file and a PostgreSQL cluster.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/document_store.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/postgres/postgres_document_engine.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::PostgresCluster;
using testing::TempFolder;
using testing::ToolRun;

ToolRun RunOnline(const std::vector<std::string>& args) {
  return testing::RunTool(QUORREL_ONLINE_TOOL, args);
}

enum class Backend { Sqlite, Postgres };

class OnlineTool : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Sqlite) {
      store_ = "sqlite:" + folder_.File("documents.db");
      SqliteStoreOptions options;
      options.path = folder_.File("documents.db");
      direct_ = MakeSqliteDocumentEngine(options);
    } else {
      PostgresCluster& cluster = PostgresCluster::Shared();
      QUORREL_REQUIRE_POSTGRES(cluster);
      const std::string database = cluster.CreateDatabase();
      ASSERT_FALSE(database.empty());
      store_ = cluster.ConnectionUri(database);
      PostgresStoreOptions options;
      options.connection = cluster.ConnectionString(database);
      direct_ = MakePostgresDocumentEngine(options);
    }
  }

  ToolRun Run(std::vector<std::string> args) {
    args.push_back("--store");
    args.push_back(store_);
    return RunOnline(args);
  }

  TempFolder folder_;
  std::string store_;
  std::unique_ptr<DocumentEngine> direct_;
};

TEST_P(OnlineTool, SetsUpAndShowsEverythingTheGameReads) {
  const ToolRun created =
      Run({"create", "--seed", testing::SourceDir() + "/content/online/seed.json"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(Run({"promo", "list"}).out.substr(0, 14), "promo_1\tTangle");

  // Configuration from a file, shown back as JSON.
  const std::string config = folder_.File("config.json");
  std::ofstream(config)
      << R"({"test_flight": false, "global_version_code": 1.6, "bundle_code": 7})";
  ASSERT_EQ(Run({"config", "set", config}).exitCode, 0);
  const ToolRun shown = Run({"config", "show"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const JsonParseResult parsed = ParseJson(shown.out);
  ASSERT_TRUE(parsed.ok()) << shown.out;
  EXPECT_EQ(parsed.root["bundle_code"].AsInt(), 7);
  EXPECT_FLOAT_EQ(parsed.root["global_version_code"].AsFloat(), 1.6f);
  EXPECT_FALSE(parsed.root.HasMember("isShowAds"));  // the whole document was replaced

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
  EXPECT_EQ(board.out, "1\t\\x1b[2Jevil\t30\td2\n2\tAda\t12\td1\n");  // no raw escape codes
  const ToolRun exported = Run({"users", "export"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const JsonParseResult users = ParseJson(exported.out);
  ASSERT_TRUE(users.ok()) << exported.out;
  EXPECT_EQ(users.root["users"]["d1"]["userName"].AsText(), "Ada");
  EXPECT_EQ(users.root["users"]["d2"]["totalStars"].AsInt(), 30);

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

INSTANTIATE_TEST_SUITE_P(Stores, OnlineTool, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) {
                           return param.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

// The configuration is stored as given, but one the game will pass over is pointed out: it reads
// the document only while "test_flight" is false.
TEST(OnlineToolUsage, ConfigSetPointsOutADocumentTheGameWillNotRead) {
  TempFolder folder;
  const std::string store = "sqlite:" + folder.File("documents.db");
  ASSERT_EQ(RunOnline({"create", "--store", store}).exitCode, 0);
  struct Case {
    const char* document;
    const char* note;  // "" when the game reads it
  };
  const Case cases[] = {
      {R"({"bundle_code":5})", "it has no \"test_flight\", so the game will not read it"},
      {R"({"bundle_code":5,"test_flight":true})", "\"test_flight\" is true, so"},
      {R"({"bundle_code":5,"test_flight":"maybe"})", "\"test_flight\" is neither true nor false"},
      {R"({"bundle_code":5,"test_flight":false})", ""},
      {R"({"bundle_code":5,"test_flight":"False"})", ""},
  };
  for (const Case& c : cases) {
    const std::string file = folder.File("remote.json");
    ASSERT_TRUE(files::WriteText(file, c.document));
    const ToolRun run = RunOnline({"config", "set", file, "--store", store});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (*c.note == '\0') {
      EXPECT_EQ(run.err, "") << c.document;
    } else {
      EXPECT_NE(run.err.find(std::string("quorrel-online: note: ") + c.note), std::string::npos)
          << c.document << ": " << run.err;
    }
    const ToolRun shown = RunOnline({"config", "show", "--store", store});
    EXPECT_EQ(ParseJson(shown.out).root["bundle_code"].AsInt(), 5) << "stored as given";
  }
}

TEST(OnlineToolUsage, ExitCodesSayWhatWentWrong) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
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
    EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::ifstream(folder.File("none.db")).good());  // "show" commands create nothing
}

}  // namespace
}  // namespace quorrel
