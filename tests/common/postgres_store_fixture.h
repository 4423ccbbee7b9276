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

  // A new login role that may connect, for PostgresSetUpServiceRole to set up.
  std::string ServiceRole(const std::string& prefix) {
    const std::string role = prefix + "_" + database_;
    EXPECT_TRUE(cluster_.RunSql("CREATE ROLE " + role + " LOGIN"));
    EXPECT_TRUE(cluster_.RunSql("GRANT CONNECT ON DATABASE " + database_ + " TO " + role));
    return role;
  }

  PostgresCluster& cluster_ = PostgresCluster::Shared();
  std::string database_;
  std::unique_ptr<DocumentEngine> owner_;
};

}  // namespace quorrel::testing
