// The service on a shared PostgreSQL cluster, as its own role: what the role may not do, and two
// instances of which one is killed in the middle of the load losing no acknowledged write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/json.h"
#include "platform/postgres/postgres_document_engine.h"
#include "store_schema/game_schema.h"
#include "tests/common/postgres_cluster.h"
#include "tests/server/running_service.h"

namespace quorrel {
namespace {

using testing::PostgresCluster;
using testing::RunningService;
using testing::ServerProcess;

// A role belongs to the whole cluster and not to one database, so a later SetUp on the same
// cluster meets it again. The duplicate_object handler in SetUp lets that pass.
constexpr const char* kRole = "quorrel_service";

// Gives each test a database of its own on the shared cluster. The owner's engine migrates the
// schema, SetUp then grants the service's role its rights, and the tests read back through the
// owner what the service wrote as that role.
class ServiceOnPostgres : public ::testing::Test {
 protected:
  void SetUp() override {
    QUORREL_REQUIRE_POSTGRES(cluster_);
    database_ = cluster_.CreateDatabase();
    ASSERT_FALSE(database_.empty());
    PostgresStoreOptions options;
    options.connection = cluster_.ConnectionString(database_);
    options.schema = GameStoreSchema();
    owner_ = MakePostgresDocumentEngine(options);
    // Has to come before the grants, which name tables that a new database does not have yet.
    ASSERT_TRUE(owner_->Migrate().ok());
    // The README's setup of the service's role: its share of the table, nothing else.
    ASSERT_TRUE(cluster_.RunSql(std::string("DO $$BEGIN CREATE ROLE ") + kRole +
                                " LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$;"));
    // The revokes matter as much as the grants: PUBLIC takes in every role and may create
    // temporary tables in a new database by default, so without them the role would keep that
    // right. DELETE is left out on purpose of the test below. The policy admits the role to all
    // rows, since row-level security shows no rows to a role that no policy covers.
    ASSERT_TRUE(cluster_.RunSql("REVOKE TEMPORARY ON DATABASE " + database_ +
                                    " FROM PUBLIC;"
                                    "REVOKE CREATE ON SCHEMA public FROM PUBLIC;"
                                    "GRANT CONNECT ON DATABASE " +
                                    database_ + " TO " + kRole +
                                    ";"
                                    "GRANT USAGE ON SCHEMA public TO " +
                                    kRole +
                                    ";"
                                    "GRANT SELECT, INSERT, UPDATE ON quorrel_documents TO " +
                                    kRole +
                                    ";"
                                    "GRANT SELECT ON quorrel_store_info TO " +
                                    kRole +
                                    ";"
                                    "CREATE POLICY quorrel_service_all ON quorrel_documents TO " +
                                    kRole + " USING (true) WITH CHECK (true);",
                                database_));
    // The value that the service's /v1/config answer is compared with later.
    ASSERT_TRUE(
        owner_
            ->Write("remote_data", "android_data", {{"test_flight", DocumentValue::Boolean(false)}})
            .ok());
  }

  // The service's store address: the role on the cluster's socket.
  std::string ServiceStore() const { return cluster_.ConnectionUri(database_, kRole); }

  // psql as the service's role; gives whether the statement succeeded.
  bool RunAsService(const std::string& sql) const {
    // The key=value connection string is what psql takes as its database argument.
    const std::string command = "psql -X -q -v ON_ERROR_STOP=1 '" +
                                cluster_.ConnectionString(database_, kRole) + "' -c \"" + sql +
                                "\" > /dev/null 2>&1";
    // The statement stands inside double quotes in a shell command, so it must not hold double
    // quotes, dollar signs or backticks. Only the exit status counts, as the output is dropped.
    return std::system(command.c_str()) == 0;
  }

  PostgresCluster& cluster_ = PostgresCluster::Shared();
  std::string database_;
  std::unique_ptr<DocumentEngine> owner_;
};

TEST_F(ServiceOnPostgres, TheServicesRoleServesTheApiButCannotCreateTablesOrTemporaryTables) {
  // This must succeed first: RunAsService also gives false when the role cannot connect at all,
  // and then the refusals below would prove nothing.
  ASSERT_TRUE(RunAsService("SELECT count(*) FROM quorrel_documents"));
  EXPECT_FALSE(RunAsService("CREATE TABLE stolen (i integer)"));
  EXPECT_FALSE(RunAsService("CREATE TEMPORARY TABLE scratch (i integer)"));
  EXPECT_FALSE(RunAsService("DELETE FROM quorrel_documents"));
  EXPECT_FALSE(RunAsService("DROP TABLE quorrel_documents"));

  server::ServerSettings settings = RunningService::Defaults();
  settings.store = ServiceStore();
  RunningService service(settings);
  httplib::Client client = service.Client();
  const httplib::Result ready = client.Get("/readyz");
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->status, 200) << ready->body;
  const httplib::Result registered = client.Post("/v1/devices", "", "application/json");
  ASSERT_TRUE(registered);
  ASSERT_EQ(registered->status, 201) << registered->body;
  const JsonNode device = ParseJson(registered->body).ValueOr({});
  const httplib::Headers auth{{"Authorization", "Bearer " + device["token"].AsText()}};
  EXPECT_EQ(client.Patch("/v1/me", auth, R"({"userName":"Pg","totalStars":9})", "application/json")
                ->status,
            200);
  EXPECT_EQ(client.Get("/v1/leaderboard")->body,
            R"({"entries":[{"rank":1,"userName":"Pg","totalStars":9}]})");
  EXPECT_EQ(client.Get("/v1/config")->body, R"({"test_flight":false})");
  // Read through the owner's own engine, so this shows the write in the table itself and not just
  // in the service's answers.
  const Result<DocumentSnapshot> stored = owner_->Read("users", device["device_id"].AsText());
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(stored.value().Field("totalStars").ToInt32(), 9);
}

TEST_F(ServiceOnPostgres, TwoInstancesOneKilledMidLoadLoseNoAcknowledgedWrite) {
  testing::TempFolder folder;
  const std::string config = folder.File("service.json");
  {
    // Loopback load from one address: the address limit out of the way.
    std::FILE* file = std::fopen(config.c_str(), "w");
    std::fputs(R"({"address_rate": 1000000, "address_burst": 1000000, "device_rate": 1000000,
                   "device_burst": 1000000, "access_log": false})",
               file);
    std::fclose(file);
  }
  // The rounds send totals up to 60, more than the 50 that the in-process tests allow, so the
  // limit is raised well past them. Both instances get the same store.
  const std::vector<std::string> withConfig = {"--store", ServiceStore(), "--max-stars",
                                               "1000",    "--config",     config};
  ServerProcess first(withConfig);
  ServerProcess second(withConfig);
  ASSERT_NE(first.port(), 0);
  ASSERT_NE(second.port(), 0);
  const int ports[2] = {first.port(), second.port()};

  constexpr int kThreads = 4;
  constexpr int kDevicesPerThread = 8;
  constexpr int kRounds = 60;
  std::atomic<int> roundsDone{0};
  std::atomic<bool> killed{false};
  std::mutex mutex;
  std::map<std::string, int> acknowledged;  // device: the highest total the service confirmed
  std::map<std::string, int> attempted;     // device: the highest total sent
  std::atomic<int> acknowledgedBySecond{0};
  std::vector<std::thread> load;
  for (int t = 0; t < kThreads; ++t) {
    load.emplace_back([&, t] {
      httplib::Client clients[2] = {httplib::Client("127.0.0.1", ports[0]),
                                    httplib::Client("127.0.0.1", ports[1])};
      for (auto& client : clients) {
        client.set_connection_timeout(2);
        client.set_read_timeout(5);
      }
      std::vector<std::pair<std::string, std::string>> devices;  // id, token
      for (int d = 0; d < kDevicesPerThread; ++d) {
        const httplib::Result answer = clients[d % 2].Post("/v1/devices", "", "application/json");
        // A device that could not register is left out here; the check for 4 * 8 = 32 confirmed
        // devices at the end would then fail.
        if (!answer || answer->status != 201) continue;
        const JsonNode parsed = ParseJson(answer->body).ValueOr({});
        devices.emplace_back(parsed["device_id"].AsText(), parsed["token"].AsText());
      }
      for (int round = 1; round <= kRounds; ++round) {
        for (std::size_t d = 0; d < devices.size(); ++d) {
          // Moves each device to the other instance every round. Device 0 of thread 0 goes to the
          // second in round 1 and to the first in round 2, so both instances write the same
          // documents.
          const int instance = static_cast<int>((d + round + t) % 2);
          {
            // Noted before the request goes out, because a killed instance may have stored the
            // total without its answer arriving.
            std::lock_guard lock(mutex);
            attempted[devices[d].first] = round;
          }
          const httplib::Result answer = clients[instance].Patch(
              "/v1/me", {{"Authorization", "Bearer " + devices[d].second}},
              "{\"totalStars\":" + std::to_string(round) + "}", "application/json");
          // A failed request is not sent again; the device simply goes on with the next round's
          // higher total.
          if (answer && answer->status == 200) {
            std::lock_guard lock(mutex);
            acknowledged[devices[d].first] = round;
            // Counts only confirmations seen before the kill, to prove that the second instance
            // really carried load.
            if (instance == 1 && !killed) ++acknowledgedBySecond;
          }
        }
        // One count for each round of each thread, so the half-way mark is 4 * 60 / 2 = 120.
        ++roundsDone;
      }
    });
  }
  // Half way through, the second instance dies without a word.
  while (roundsDone < kThreads * kRounds / 2) std::this_thread::yield();
  killed = true;
  second.Signal(SIGKILL);
  // Once the threads are joined, the maps can be read without the lock.
  for (std::thread& thread : load) thread.join();
  const int status = first.Signal(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_GT(acknowledgedBySecond.load(), 0);
  ASSERT_EQ(acknowledged.size(), static_cast<std::size_t>(kThreads * kDevicesPerThread));
  for (const auto& [device, total] : acknowledged) {
    const Result<DocumentSnapshot> stored = owner_->Read("users", device);
    ASSERT_TRUE(stored.ok()) << stored.error();
    // The two bounds can differ. Device 1 of thread 0 sends round 60 to the dead second instance,
    // so with round 59 confirmed by the first, 59 is the least allowed and 60 the most.
    const int kept = stored.value().Field("totalStars").ToInt32();
    // Every confirmed total is there; at most a later one sent but never confirmed beyond it.
    EXPECT_GE(kept, total) << device;
    EXPECT_LE(kept, attempted[device]) << device;
  }
}

}  // namespace
}  // namespace quorrel
