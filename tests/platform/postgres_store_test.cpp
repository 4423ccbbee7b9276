// What only the server store does: its connection, the expression index, the game's role.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/postgres/postgres_document_engine.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::PostgresCluster;

std::unique_ptr<DocumentEngine> Connect(const std::string& connection) {
  PostgresStoreOptions options;
  options.connection = connection;
  options.connectTimeoutSeconds = 2;
  return MakePostgresDocumentEngine(options);
}

class PostgresStore : public ::testing::Test {
 protected:
  void SetUp() override {
    QUORREL_REQUIRE_POSTGRES(cluster_);
    database_ = cluster_.CreateDatabase();
    ASSERT_FALSE(database_.empty());
    owner_ = Connect(cluster_.ConnectionString(database_));
  }
  void Migrate() {
    const Result<void> migrated = owner_->Migrate();
    ASSERT_TRUE(migrated.ok()) << migrated.error();
  }

  PostgresCluster& cluster_ = PostgresCluster::Shared();
  std::string database_;
  std::unique_ptr<DocumentEngine> owner_;
};

TEST_F(PostgresStore, TheOrderedQueryOnTotalStarsIsServedByTheExpressionIndex) {
  Migrate();
  ASSERT_TRUE(owner_->Write("users", "u1", {{"totalStars", DocumentValue::Integer(3)}}).ok());
  // Table statistics of a nearly empty table favour a plain scan; forbidding it shows whether the
  // index can serve the query at all, order and limit included.
  const std::vector<std::string> plan =
      PostgresQueryTopPlan(*owner_, /*forbidSequentialScan=*/true);
  std::string all;
  for (const std::string& step : plan) all += step + "\n";
  EXPECT_NE(all.find("Index Scan using quorrel_documents_total_stars"), std::string::npos) << all;
  EXPECT_EQ(all.find("Sort"), std::string::npos) << all;
}

TEST_F(PostgresStore, ConnectionFailuresAreErrorsThatNeverShowThePassword) {
  struct Case {
    const char* what;
    std::string connection;
    const char* start;
  };
  const std::vector<Case> cases = {
      {"no server", "host=" + cluster_.socketFolder() + "/nowhere dbname=x password=hunter2",
       "cannot connect to the document server: "},
      {"unreadable string", "password=hunter2 dbname",
       "cannot connect to the document server: the connection string cannot be read"},
      {"bad URI", "postgresql://me:hunter2@[bad", "cannot connect to the document server: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto engine = Connect(c.connection);
    const DependencyReport report = engine->CheckDependencies();
    EXPECT_EQ(report.status, DependencyStatus::Unreachable);
    EXPECT_EQ(report.detail.rfind(c.start, 0), 0u) << report.detail;
    EXPECT_EQ(report.detail.find("hunter2"), std::string::npos) << report.detail;
    const Result<DocumentSnapshot> read = engine->Read("users", "a");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().find("hunter2"), std::string::npos) << read.error();
    EXPECT_FALSE(engine->Write("users", "a", {}).ok());
    EXPECT_FALSE(engine->QueryTop("users", "totalStars", 5).ok());
  }
}

TEST_F(PostgresStore, AServerWithoutTheTablesIsNotSetUpUntilMigrated) {
  const DependencyReport before = owner_->CheckDependencies();
  EXPECT_EQ(before.status, DependencyStatus::NotSetUp) << before.detail;
  EXPECT_FALSE(owner_->Read("users", "a").ok());
  Migrate();
  EXPECT_EQ(owner_->CheckDependencies().status, DependencyStatus::Available);
}

TEST_F(PostgresStore, ALostConnectionIsReopenedByTheNextCall) {
  Migrate();
  ASSERT_TRUE(owner_->Write("users", "a", {{"totalStars", DocumentValue::Integer(1)}}).ok());
  // Fails unless the store's own connection was there to be cut.
  ASSERT_TRUE(cluster_.RunSql(
      "DO $$ BEGIN IF (SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
      "WHERE application_name = 'quorrel' AND datname = '" +
      database_ + "') = 0 THEN RAISE EXCEPTION 'no connection'; END IF; END $$"));
  // The call that meets the broken connection may fail; the one after it reconnects.
  const Result<DocumentSnapshot> first = owner_->Read("users", "a");
  if (!first.ok()) {
    EXPECT_NE(first.error().find("cannot read the document"), std::string::npos) << first.error();
  }
  const Result<DocumentSnapshot> second = owner_->Read("users", "a");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value().Field("totalStars"), DocumentValue::Integer(1));
}

// The game's role as the README sets it up: it reads configuration, promotions and users, writes
// user documents and analytics events, and can do nothing else.
TEST_F(PostgresStore, TheGameRoleMayOnlyDoWhatTheGameNeeds) {
  Migrate();
  ASSERT_TRUE(
      owner_->Write("remote_data", "android_data", {{"bundle_code", DocumentValue::Integer(3)}})
          .ok());
  ASSERT_TRUE(owner_->Write("native_ads_data", "p1", {{"app_url", DocumentValue::Text("x")}}).ok());
  ASSERT_TRUE(owner_->Write("private", "secret", {{"note", DocumentValue::Text("hidden")}}).ok());
  const std::string role = "game_" + database_;
  ASSERT_TRUE(cluster_.RunSql("CREATE ROLE " + role + " LOGIN"));
  ASSERT_TRUE(cluster_.RunSql("GRANT CONNECT ON DATABASE " + database_ + " TO " + role +
                                  ";"
                                  "GRANT USAGE ON SCHEMA public TO " +
                                  role +
                                  ";"
                                  "GRANT SELECT, INSERT, UPDATE ON quorrel_documents TO " +
                                  role +
                                  ";"
                                  "GRANT SELECT ON quorrel_store_info TO " +
                                  role + ";",
                              database_));
  auto game = Connect(cluster_.ConnectionString(database_, role));
  EXPECT_EQ(game->CheckDependencies().status, DependencyStatus::Available);

  // Allowed.
  EXPECT_EQ(game->Read("remote_data", "android_data").value().Field("bundle_code"),
            DocumentValue::Integer(3));
  EXPECT_EQ(game->ReadAll("native_ads_data").value().size(), 1u);
  EXPECT_TRUE(game->Write("users", "device",
                          {{"userName", DocumentValue::Text("Guest")},
                           {"totalStars", DocumentValue::Integer(0)}})
                  .ok());
  EXPECT_TRUE(game->Update("users", "device", {{"totalStars", DocumentValue::Integer(12)}}).ok());
  EXPECT_TRUE(game->Write("users", "device", {{"totalStars", DocumentValue::Integer(13)}}).ok());
  EXPECT_EQ(game->QueryTop("users", "totalStars", 5).value().size(), 1u);
  const Result<void> event =
      game->Write("analytics_events", "e1", {{"name", DocumentValue::Text("level_btn")}});
  EXPECT_TRUE(event.ok()) << event.error();

  // Refused, and nothing changed.
  EXPECT_FALSE(
      game->Write("remote_data", "android_data", {{"bundle_code", DocumentValue::Integer(9)}})
          .ok());
  EXPECT_FALSE(
      game->Update("native_ads_data", "p1", {{"app_url", DocumentValue::Text("evil")}}).ok());
  EXPECT_FALSE(game->Write("native_ads_data", "p2", {}).ok());
  EXPECT_FALSE(game->Delete("users", "device").ok());
  EXPECT_FALSE(game->Migrate().ok());
  EXPECT_FALSE(game->Read("private", "secret").value().exists);
  EXPECT_TRUE(game->ReadAll("analytics_events").value().empty());

  EXPECT_EQ(owner_->Read("remote_data", "android_data").value().Field("bundle_code"),
            DocumentValue::Integer(3));
  EXPECT_EQ(owner_->Read("native_ads_data", "p1").value().Field("app_url"),
            DocumentValue::Text("x"));
  EXPECT_FALSE(owner_->Read("native_ads_data", "p2").value().exists);
  EXPECT_TRUE(owner_->Read("users", "device").value().exists);
  EXPECT_EQ(owner_->ReadAll("analytics_events").value().size(), 1u);
}

// The game service's role as create sets it up: its collections and the game's, and no DDL.
TEST_F(PostgresStore, TheServiceRoleCanUseItsCollectionsButCannotCreateTablesOfAnyKind) {
  Migrate();
  const std::string role = "service_" + database_;
  ASSERT_TRUE(cluster_.RunSql("CREATE ROLE " + role + " LOGIN"));
  ASSERT_TRUE(cluster_.RunSql("GRANT CONNECT ON DATABASE " + database_ + " TO " + role));
  ASSERT_TRUE(cluster_.RunSql("CREATE TEMP TABLE scratch (x int)", database_, role))
      << "PUBLIC may make temporary tables until the role is set up";
  const Result<void> setUp = PostgresSetUpServiceRole(*owner_, role);
  ASSERT_TRUE(setUp.ok()) << setUp.error();
  ASSERT_TRUE(PostgresSetUpServiceRole(*owner_, role).ok()) << "safe to repeat";
  ASSERT_TRUE(owner_->Write("analytics_events", "e1", {{"name", DocumentValue::Text("x")}}).ok());

  for (const char* ddl : {"CREATE TABLE mine (x int)", "CREATE TEMP TABLE scratch (x int)",
                          "CREATE TEMPORARY TABLE t AS SELECT 1", "CREATE VIEW v AS SELECT 1",
                          "DROP TABLE quorrel_documents", "ALTER TABLE quorrel_documents ADD x int",
                          "DROP POLICY quorrel_game_read ON quorrel_documents"})
    EXPECT_FALSE(cluster_.RunSql(ddl, database_, role)) << ddl;

  auto service = Connect(cluster_.ConnectionString(database_, role));
  EXPECT_EQ(service->CheckDependencies().status, DependencyStatus::Available);
  EXPECT_TRUE(
      service->Write("service_devices", "hash", {{"device_id", DocumentValue::Text("d")}}).ok());
  EXPECT_TRUE(service->Update("service_devices", "hash", {{"n", DocumentValue::Integer(1)}}).ok());
  EXPECT_TRUE(service->Read("service_devices", "hash").value().exists);
  EXPECT_TRUE(service->Read("analytics_events", "e1").value().exists);
  EXPECT_TRUE(service->Write("users", "d", {{"totalStars", DocumentValue::Integer(1)}}).ok());
  EXPECT_FALSE(
      service->Write("remote_data", "android_data", {{"bundle_code", DocumentValue::Integer(9)}})
          .ok());
  EXPECT_FALSE(service->Delete("users", "d").ok());
  EXPECT_FALSE(PostgresSetUpServiceRole(*owner_, "x\"; DROP TABLE quorrel_documents; --").ok());
  EXPECT_FALSE(PostgresSetUpServiceRole(*owner_, "Upper").ok());
  EXPECT_TRUE(owner_->Read("users", "d").value().exists);
}

// Where PostgreSQL is installed but cannot start (here an initdb that fails as it did on a machine
// whose /dev/null was not a device), a test fails with the reason; only a machine without it
// skips.
PostgresCluster* unstartable = nullptr;
void RequireUnstartable() {
  QUORREL_REQUIRE_POSTGRES(*unstartable);
}

TEST(PostgresCluster, AClusterThatCannotStartFailsTheTestInsteadOfSkippingIt) {
  testing::TempFolder tools;
  std::filesystem::permissions(tools.path(), std::filesystem::perms::all);  // for "nobody" too
  for (const char* tool : {"initdb", "pg_ctl"}) {
    const std::string path = tools.File(tool);
    std::ofstream(path) << "#!/bin/sh\necho \"" << tool
                        << ": error: /dev/null is not a character device\" >&2\nexit 1\n";
    std::filesystem::permissions(path, std::filesystem::perms::all);
  }
  PostgresCluster broken(tools.path());
  EXPECT_TRUE(broken.installed());
  EXPECT_FALSE(broken.running());
  EXPECT_NE(broken.why().find("initdb failed: initdb: error: /dev/null is not a character device"),
            std::string::npos)
      << broken.why();
  unstartable = &broken;
  EXPECT_FATAL_FAILURE(RequireUnstartable(), "/dev/null is not a character device");

  PostgresCluster missing("");
  EXPECT_FALSE(missing.installed());
  EXPECT_NE(missing.why().find("package postgresql"), std::string::npos);
}

}  // namespace
}  // namespace quorrel
