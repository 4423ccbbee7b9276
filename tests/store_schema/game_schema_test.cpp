// The game's schema on a shared PostgreSQL server: the leaderboard's index keeps the name stores
// were made with, and the game's and the service's roles may do what the README says and no more.
#include "store_schema/game_schema.h"

#include <gtest/gtest.h>

#include "tests/common/postgres_store_fixture.h"

namespace quorrel {
namespace {

TEST(GameStoreSchema, IsAcceptedByTheSchemaCheck) {
  const Result<void> checked = CheckDocumentSchema(GameStoreSchema());
  EXPECT_TRUE(checked.ok()) << checked.error();
}

class GameOnPostgres : public testing::PostgresStoreFixture {
 protected:
  DocumentSchema Schema() const override { return GameStoreSchema(); }
};

TEST_F(GameOnPostgres, TheLeaderboardQueryIsServedByTheTotalStarsIndex) {
  Migrate();
  ASSERT_TRUE(owner_->Write("users", "u1", {{"totalStars", DocumentValue::Integer(3)}}).ok());
  // Table statistics of a nearly empty table favour a plain scan; forbidding it shows whether the
  // index can serve the query at all, order and limit included.
  std::string all;
  for (const std::string& step :
       PostgresQueryTopPlan(*owner_, "users", "totalStars", /*forbidSequentialScan=*/true))
    all += step + "\n";
  EXPECT_NE(all.find("Index Scan using quorrel_documents_total_stars"), std::string::npos) << all;
  EXPECT_EQ(all.find("Sort"), std::string::npos) << all;
}

// The game's role as the README sets it up: it reads configuration, promotions and users, writes
// user documents and analytics events, and can do nothing else.
TEST_F(GameOnPostgres, TheGameRoleMayOnlyDoWhatTheGameNeeds) {
  Migrate();
  ASSERT_TRUE(
      owner_->Write("remote_data", "android_data", {{"bundle_code", DocumentValue::Integer(3)}})
          .ok());
  ASSERT_TRUE(owner_->Write("native_ads_data", "p1", {{"app_url", DocumentValue::Text("x")}}).ok());
  ASSERT_TRUE(owner_->Write("private", "secret", {{"note", DocumentValue::Text("hidden")}}).ok());
  auto game = GameRole("game");
  ASSERT_NE(game, nullptr);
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
  EXPECT_FALSE(game->Read("service_devices", "hash").value().exists);
  EXPECT_FALSE(game->Write("service_devices", "hash", {}).ok());
  EXPECT_FALSE(game->Write("remote_data_history", "00000001", {}).ok());

  EXPECT_EQ(owner_->Read("remote_data", "android_data").value().Field("bundle_code"),
            DocumentValue::Integer(3));
  EXPECT_EQ(owner_->Read("native_ads_data", "p1").value().Field("app_url"),
            DocumentValue::Text("x"));
  EXPECT_FALSE(owner_->Read("native_ads_data", "p2").value().exists);
  EXPECT_TRUE(owner_->Read("users", "device").value().exists);
  EXPECT_EQ(owner_->ReadAll("analytics_events").value().size(), 1u);
}

// The game service's role as create sets it up: its collections and the game's, and no DDL.
TEST_F(GameOnPostgres, TheServiceRoleCanUseItsCollectionsButCannotCreateTablesOfAnyKind) {
  Migrate();
  auto service = ServiceRole("service");
  ASSERT_TRUE(owner_->Write("analytics_events", "e1", {{"name", DocumentValue::Text("x")}}).ok());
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
  EXPECT_TRUE(owner_->Read("users", "d").value().exists);
}

}  // namespace
}  // namespace quorrel
