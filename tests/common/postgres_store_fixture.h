#pragma once
// A fresh database on the shared test cluster, its owner's engine made with the schema the test
// gives, and login roles granted the share the README gives the game's role.
//
//   class GameOnPostgres : public testing::PostgresStoreFixture {
//     DocumentSchema Schema() const override { return GameStoreSchema(); }
//   };

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/postgres/postgres_document_engine.h"
#include "tests/common/postgres_cluster.h"

namespace quorrel::testing {

class PostgresStoreFixture : public ::testing::Test {
 protected:
  virtual DocumentSchema Schema() const = 0;

  void SetUp() override {
    QUORREL_REQUIRE_POSTGRES(cluster_);
    database_ = cluster_.CreateDatabase();
    ASSERT_FALSE(database_.empty());
    owner_ = Connect(cluster_.ConnectionString(database_));
  }

  std::unique_ptr<DocumentEngine> Connect(const std::string& connection) const {
    PostgresStoreOptions options;
    options.connection = connection;
    options.connectTimeoutSeconds = 2;
    options.schema = Schema();
    return MakePostgresDocumentEngine(options);
  }

  void Migrate() {
    const Result<void> migrated = owner_->Migrate();
    ASSERT_TRUE(migrated.ok()) << migrated.error();
  }

  // A new login role with the game role's grants (SELECT, INSERT, UPDATE on the documents), and
  // its engine; null (with a failure) when the role cannot be made.
  std::unique_ptr<DocumentEngine> GameRole(const std::string& prefix) {
    const std::string role = prefix + "_" + database_;
    const bool made =
        cluster_.RunSql("CREATE ROLE " + role + " LOGIN") &&
        cluster_.RunSql("GRANT CONNECT ON DATABASE " + database_ + " TO " + role + ";" +
                            "GRANT USAGE ON SCHEMA public TO " + role + ";" +
                            "GRANT SELECT, INSERT, UPDATE ON quorrel_documents TO " + role + ";" +
                            "GRANT SELECT ON quorrel_store_info TO " + role + ";",
                        database_);
    EXPECT_TRUE(made) << role;
    return made ? Connect(cluster_.ConnectionString(database_, role)) : nullptr;
  }

  // A new login role set up as the service's (twice: it is safe to repeat), checked to make no
  // table of any kind, and its engine.
  std::unique_ptr<DocumentEngine> ServiceRole(const std::string& prefix) {
    const std::string role = prefix + "_" + database_;
    EXPECT_TRUE(cluster_.RunSql("CREATE ROLE " + role + " LOGIN"));
    EXPECT_TRUE(cluster_.RunSql("GRANT CONNECT ON DATABASE " + database_ + " TO " + role));
    EXPECT_TRUE(cluster_.RunSql("CREATE TEMP TABLE scratch (x int)", database_, role))
        << "PUBLIC may make temporary tables until the role is set up";
    const Result<void> setUp = PostgresSetUpServiceRole(*owner_, role);
    EXPECT_TRUE(setUp.ok()) << setUp.error();
    EXPECT_TRUE(PostgresSetUpServiceRole(*owner_, role).ok()) << "safe to repeat";
    for (const char* ddl :
         {"CREATE TABLE mine (x int)", "CREATE TEMP TABLE scratch (x int)",
          "CREATE TEMPORARY TABLE t AS SELECT 1", "CREATE VIEW v AS SELECT 1",
          "DROP TABLE quorrel_documents", "ALTER TABLE quorrel_documents ADD x int",
          "DROP POLICY quorrel_game_read ON quorrel_documents"})
      EXPECT_FALSE(cluster_.RunSql(ddl, database_, role)) << ddl;
    auto engine = Connect(cluster_.ConnectionString(database_, role));
    EXPECT_EQ(engine->CheckDependencies().status, DependencyStatus::Available);
    return engine;
  }

  PostgresCluster& cluster_ = PostgresCluster::Shared();
  std::string database_;
  std::unique_ptr<DocumentEngine> owner_;
};

}  // namespace quorrel::testing
