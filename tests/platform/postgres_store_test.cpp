// What only the server store does: its connection, the expression indexes and the roles' row
// policies made from the schema it is given (a small one of the tests'; the game's own is tested
// in tests/store_schema/).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/null/device_document_engine.h"
#include "platform/null/memory_document_store.h"
#include "platform/postgres/postgres_document_engine.h"
#include "tests/common/postgres_store_fixture.h"
#include "tests/common/temp_folder.h"
#include "tests/common/test_schema.h"

namespace quorrel {
namespace {

using testing::PostgresCluster;

class PostgresStore : public testing::PostgresStoreFixture {
 protected:
  DocumentSchema Schema() const override { return schema_; }
  DocumentSchema schema_ = testing::TestDocumentSchema();
};

std::vector<std::string> Ids(const Result<std::vector<DocumentSnapshot>>& listed) {
  std::vector<std::string> ids;
  for (const DocumentSnapshot& document : listed.ValueOr({})) ids.push_back(document.id);
  return ids;
}

std::string PlanText(DocumentEngine& engine, const char* collection, const char* field) {
  // Table statistics of a nearly empty table favour a plain scan; forbidding it shows whether the
  // index can serve the query at all, order and limit included.
  std::string all;
  for (const std::string& step :
       PostgresQueryTopPlan(engine, collection, field, /*forbidSequentialScan=*/true))
    all += step + "\n";
  return all;
}

TEST_F(PostgresStore, TheOrderedQueryOnAnIndexedFieldIsServedByItsExpressionIndex) {
  Migrate();
  ASSERT_TRUE(owner_->Write("scores", "s1", {{"points", DocumentValue::Integer(3)}}).ok());
  const std::string indexed = PlanText(*owner_, "scores", "points");
  EXPECT_NE(indexed.find("Index Scan using quorrel_documents_points"), std::string::npos)
      << indexed;
  EXPECT_EQ(indexed.find("Sort"), std::string::npos) << indexed;
  // A field the schema does not index is answered without one.
  const std::string other = PlanText(*owner_, "scores", "length");
  EXPECT_EQ(other.find("quorrel_documents_points"), std::string::npos) << other;
  EXPECT_NE(other.find("Sort"), std::string::npos) << other;
}

TEST_F(PostgresStore, ConnectionFailuresAreErrorsThatNeverShowThePassword) {
  struct Case {
    const char* what;
    std::string connection;
    const char* start;
  };
  // The password is part of each string, including the two that cannot be parsed, so that both the
  // connecting and the parsing error paths have something to leak.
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
    // rfind with position 0 matches only at the start, so this is a prefix test. What follows the
    // prefix may differ between client library versions.
    EXPECT_EQ(report.detail.rfind(c.start, 0), 0u) << report.detail;
    EXPECT_EQ(report.detail.find("hunter2"), std::string::npos) << report.detail;
    // Each kind of call has to hand the failure back as a result, not just the dependency check.
    // The read error is searched for the password too, since it is a separate message.
    const Result<DocumentSnapshot> read = engine->Read("users", "a");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().find("hunter2"), std::string::npos) << read.error();
    EXPECT_FALSE(engine->Write("users", "a", {}).ok());
    EXPECT_FALSE(engine->QueryTop("users", "totalStars", 5).ok());
  }
}

TEST_F(PostgresStore, AServerWithoutTheTablesIsNotSetUpUntilMigrated) {
  const DependencyReport before = owner_->CheckDependencies();
  // The server answers here, so the state differs from Unreachable: it asks for a migration, not
  // for a working connection.
  EXPECT_EQ(before.status, DependencyStatus::NotSetUp) << before.detail;
  EXPECT_FALSE(owner_->Read("users", "a").ok());
  Migrate();
  // Asked of the same engine, so the earlier NotSetUp answer must not have been remembered.
  EXPECT_EQ(owner_->CheckDependencies().status, DependencyStatus::Available);
}

TEST_F(PostgresStore, ALostConnectionIsReopenedByTheNextCall) {
  Migrate();
  // Besides storing a value to find later, this makes the engine open the connection that is cut
  // next.
  ASSERT_TRUE(owner_->Write("users", "a", {{"totalStars", DocumentValue::Integer(1)}}).ok());
  // Fails unless the store's own connection was there to be cut.
  ASSERT_TRUE(cluster_.RunSql(
      "DO $$ BEGIN IF (SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
      "WHERE application_name = 'quorrel' AND datname = '" +
      database_ + "') = 0 THEN RAISE EXCEPTION 'no connection'; END IF; END $$"));
  // The call that meets the broken connection may fail; the one after it reconnects.
  const Result<DocumentSnapshot> first = owner_->Read("users", "a");
  // Both outcomes are accepted, because the engine may notice the break before or during the call.
  // If it fails, the error has to name the operation.
  if (!first.ok()) {
    EXPECT_NE(first.error().find("cannot read the document"), std::string::npos) << first.error();
  }
  const Result<DocumentSnapshot> second = owner_->Read("users", "a");
  ASSERT_TRUE(second.ok()) << second.error();
  // The value was committed before the cut, so the new connection must find it.
  EXPECT_EQ(second.value().Field("totalStars"), DocumentValue::Integer(1));
}

// A role granted the game's share may do what the schema allows a device, and nothing else.
TEST_F(PostgresStore, ARoleMayReadAndWriteOnlyWhatTheSchemaAllowsADevice) {
  Migrate();
  ASSERT_TRUE(owner_->Write("notes", "n1", {{"text", DocumentValue::Text("hello")}}).ok());
  ASSERT_TRUE(owner_->Write("inbox", "old", {{"text", DocumentValue::Text("kept")}}).ok());
  ASSERT_TRUE(owner_->Write("keys", "k1", {{"key", DocumentValue::Text("secret")}}).ok());
  ASSERT_TRUE(owner_->Write("private", "p1", {{"note", DocumentValue::Text("hidden")}}).ok());
  auto device = GameRole("device");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->CheckDependencies().status, DependencyStatus::Available);

  // Allowed.
  EXPECT_EQ(device->Read("notes", "n1").value().Field("text"), DocumentValue::Text("hello"));
  EXPECT_TRUE(device->Write("scores", "me", {{"points", DocumentValue::Integer(4)}}).ok());
  EXPECT_TRUE(device->Update("scores", "me", {{"points", DocumentValue::Integer(5)}}).ok());
  EXPECT_EQ(device->QueryTop("scores", "points", 5).value().size(), 1u);
  const Result<void> added = device->Write("inbox", "m1", {{"text", DocumentValue::Text("hi")}});
  EXPECT_TRUE(added.ok()) << added.error();

  // Refused, and nothing changed.
  EXPECT_FALSE(device->Write("notes", "n1", {{"text", DocumentValue::Text("changed")}}).ok());
  EXPECT_FALSE(device->Write("notes", "n2", {}).ok());
  EXPECT_FALSE(device->Write("keys", "k2", {}).ok());
  EXPECT_FALSE(device->Write("elsewhere", "x", {}).ok());
  EXPECT_FALSE(device->Delete("scores", "me").ok());
  EXPECT_FALSE(device->Migrate().ok());
  EXPECT_TRUE(device->ReadAll("inbox").value().empty());
  EXPECT_FALSE(device->Read("keys", "k1").value().exists);
  EXPECT_FALSE(device->Read("private", "p1").value().exists);

  EXPECT_EQ(owner_->Read("notes", "n1").value().Field("text"), DocumentValue::Text("hello"));
  EXPECT_FALSE(owner_->Read("notes", "n2").value().exists);
  EXPECT_FALSE(owner_->Read("keys", "k2").value().exists);
  EXPECT_EQ(owner_->ReadAll("inbox").value().size(), 2u);
  EXPECT_TRUE(owner_->Read("scores", "me").value().exists);
}

// The service's role gets what the schema allows the service on top of a device's share, and no
// DDL.
TEST_F(PostgresStore, TheServiceRoleAddsItsShareButCannotCreateTablesOfAnyKind) {
  Migrate();
  auto service = ServiceRole("service");
  ASSERT_TRUE(owner_->Write("inbox", "m1", {{"text", DocumentValue::Text("x")}}).ok());
  EXPECT_TRUE(service->Write("keys", "k1", {{"key", DocumentValue::Text("d")}}).ok());
  EXPECT_TRUE(service->Update("keys", "k1", {{"n", DocumentValue::Integer(1)}}).ok());
  EXPECT_TRUE(service->Read("keys", "k1").value().exists);
  EXPECT_TRUE(service->Read("inbox", "m1").value().exists);
  EXPECT_TRUE(service->Write("scores", "d", {{"points", DocumentValue::Integer(1)}}).ok());
  EXPECT_FALSE(service->Write("notes", "n1", {{"text", DocumentValue::Text("x")}}).ok());
  EXPECT_FALSE(service->Delete("scores", "d").ok());
  EXPECT_FALSE(PostgresSetUpServiceRole(*owner_, "x\"; DROP TABLE quorrel_documents; --").ok());
  EXPECT_FALSE(PostgresSetUpServiceRole(*owner_, "Upper").ok());
  EXPECT_TRUE(owner_->Read("scores", "d").value().exists);
}

// The view the game's tests put over an embedded engine answers every call as the server answers
// a device: the same calls, in the same order, on both, succeed or fail alike and find the same.
TEST_F(PostgresStore, TheDeviceViewOfAnEngineAnswersAsTheServerAnswersADevice) {
  Migrate();
  auto memory = MakeMemoryDocumentEngine();
  for (DocumentEngine* owner : {owner_.get(), memory.get()}) {
    ASSERT_TRUE(owner->Write("notes", "n1", {{"text", DocumentValue::Text("hello")}}).ok());
    ASSERT_TRUE(owner->Write("inbox", "old", {{"text", DocumentValue::Text("kept")}}).ok());
    ASSERT_TRUE(owner->Write("keys", "k1", {{"key", DocumentValue::Text("secret")}}).ok());
    ASSERT_TRUE(owner->Write("scores", "s1", {{"points", DocumentValue::Integer(2)}}).ok());
  }
  auto server = GameRole("device");
  ASSERT_NE(server, nullptr);
  auto view = MakeDeviceDocumentEngine(*memory, Schema());

  // "verb collection/id" (for rank, collection/field): what each call found, or that it failed.
  const auto outcome = [](DocumentEngine& engine, const std::string& call) -> std::string {
    const std::size_t space = call.find(' '), slash = call.find('/');
    const std::string verb = call.substr(0, space);
    const std::string collection = call.substr(space + 1, slash - space - 1);
    const std::string id = slash == std::string::npos ? "" : call.substr(slash + 1);
    const DocumentFields some{{"points", DocumentValue::Integer(7)}};
    const auto done = [](const auto& result) { return result.ok() ? "ok" : "refused"; };
    const auto count = [](const Result<std::vector<DocumentSnapshot>>& got) {
      return got.ok() ? std::to_string(got.value().size()) : "refused";
    };
    if (verb == "read") {
      const Result<DocumentSnapshot> got = engine.Read(collection, id);
      return !got.ok() ? "refused" : got.value().exists ? "found" : "missing";
    }
    if (verb == "list") return count(engine.ReadAll(collection));
    if (verb == "rank") return count(engine.QueryTop(collection, id, 5));
    if (verb == "write") return done(engine.Write(collection, id, some));
    if (verb == "update") return done(engine.Update(collection, id, some));
    if (verb == "remove") return done(engine.Delete(collection, id));
    return done(engine.Migrate());
  };
  const std::vector<std::string> calls = {
      "read notes/n1",    "read inbox/old",  "read keys/k1",      "read elsewhere/x",
      "list inbox",       "list scores",     "rank keys/key",     "rank scores/points",
      "write scores/s2",  "write scores/s1", "update scores/s2",  "update scores/s9",
      "write inbox/m1",   "write inbox/old", "update inbox/m1",   "write notes/n1",
      "update notes/n1",  "write keys/k2",   "write elsewhere/x", "write /x",
      "remove scores/s1", "migrate",
  };
  for (const std::string& call : calls)
    EXPECT_EQ(outcome(*view, call), outcome(*server, call)) << call;
  for (const char* collection : {"notes", "scores", "inbox", "keys"})
    EXPECT_EQ(Ids(memory->ReadAll(collection)), Ids(owner_->ReadAll(collection))) << collection;
}

// A schema that allows a device nothing leaves a granted role nothing (and its policies still
// make sense to the server).
TEST_F(PostgresStore, AnEmptySchemaLeavesEveryRoleButTheOwnerNothing) {
  schema_ = {};
  owner_ = Connect(cluster_.ConnectionString(database_));
  Migrate();
  ASSERT_TRUE(owner_->Write("notes", "n1", {{"text", DocumentValue::Text("hello")}}).ok());
  auto device = GameRole("nothing");
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->Read("notes", "n1").value().exists);
  EXPECT_FALSE(device->Write("notes", "n2", {}).ok());
  auto service = ServiceRole("bare");
  EXPECT_FALSE(service->Read("notes", "n1").value().exists);
  EXPECT_FALSE(service->Write("notes", "n3", {}).ok());
}

// The schema's names go into SQL text, so one the check refuses is never sent: the migration
// fails with the reason and the server is left as it was.
TEST_F(PostgresStore, ASchemaWhoseNamesAreNotPlainIsRefusedBeforeAnySql) {
  const std::vector<DocumentSchema> refused = {
      {.collections = {{"x') OR true; --", kReadAccess, kNoAccess}}, .orderedIndexes = {}},
      {.collections = {{"scores", kNoAccess, kNoAccess}},
       .orderedIndexes = {{"scores", "points') DESC); DROP TABLE quorrel_documents; --"}}},
      {.collections = {{"scores", kNoAccess, kNoAccess}},
       .orderedIndexes = {{"scores", "totalStars"}, {"scores", "total_stars"}}},
  };
  for (const DocumentSchema& schema : refused) {
    schema_ = schema;
    owner_ = Connect(cluster_.ConnectionString(database_));
    const Result<void> migrated = owner_->Migrate();
    ASSERT_FALSE(migrated.ok());
    EXPECT_EQ(migrated.error().rfind("the store's schema cannot be used: ", 0), 0u)
        << migrated.error();
    EXPECT_FALSE(PostgresSetUpServiceRole(*owner_, "quorrel_service").ok());
    EXPECT_EQ(owner_->CheckDependencies().status, DependencyStatus::NotSetUp);
  }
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
