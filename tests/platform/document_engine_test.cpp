// One table of cases run against every document store engine: SQLite always, PostgreSQL on a
// throwaway cluster (skipped, with the reason, only where PostgreSQL cannot be started).
#include "platform/document_engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/null/memory_document_store.h"
#include "platform/postgres/postgres_document_engine.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/temp_folder.h"
#include "tests/common/test_schema.h"

namespace quorrel {
namespace {

using testing::PostgresCluster;
using testing::TempFolder;
using Kind = DocumentValue::Kind;

// Holds the memory, SQLite and PostgreSQL engines to one behaviour by running the same cases on
// each. SetUp turns the chosen backend into make_, a factory that opens an engine on the same
// storage at each call, then builds engine_ with it and migrates. Cases go through Put, Get and
// Ids, which turn a failed call into a test failure, or call the engine directly where the result
// or error itself matters. Each test has storage of its own, so documents do not carry over
// between tests.
enum class Backend { Memory, Sqlite, Postgres };

// GoogleTest puts this into the test's name, so it must be unique and made of letters, digits or
// underscores. Leaving out a default lets a compiler warn when a backend is added; the last return
// covers values outside the enum.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  switch (info.param) {
    case Backend::Memory:
      return "Memory";
    case Backend::Sqlite:
      return "Sqlite";
    case Backend::Postgres:
      return "Postgres";
  }
  return "Unknown";
}

// Hands every call to one engine that outlives it (the memory engine's documents live in it).
class SharedEngine final : public DocumentEngine {
 public:
  // Holds a share in the engine, so destroying this wrapper leaves the documents in place and a
  // test can replace engine_ here as it reopens a file or a database.
  explicit SharedEngine(std::shared_ptr<DocumentEngine> engine) : engine_(std::move(engine)) {}
  DependencyReport CheckDependencies() override { return engine_->CheckDependencies(); }
  Result<DocumentSnapshot> Read(std::string_view c, std::string_view id) override {
    return engine_->Read(c, id);
  }
  Result<void> Write(std::string_view c, std::string_view id, const DocumentFields& f) override {
    return engine_->Write(c, id, f);
  }
  Result<void> Update(std::string_view c, std::string_view id, const DocumentFields& f) override {
    return engine_->Update(c, id, f);
  }
  Result<std::vector<DocumentSnapshot>> ReadAll(std::string_view c, std::size_t limit) override {
    return engine_->ReadAll(c, limit);
  }
  Result<std::vector<DocumentSnapshot>> QueryTop(std::string_view c, std::string_view f,
                                                 std::size_t limit) override {
    return engine_->QueryTop(c, f, limit);
  }
  Result<void> Migrate() override { return engine_->Migrate(); }
  Result<bool> Delete(std::string_view c, std::string_view id) override {
    return engine_->Delete(c, id);
  }

 private:
  std::shared_ptr<DocumentEngine> engine_;
};

class DocumentEngineTest : public ::testing::TestWithParam<Backend> {
 protected:
  // Done here and not in a constructor, because a failed ASSERT or a skip in SetUp keeps the test
  // body from running.
  void SetUp() override {
    if (GetParam() == Backend::Memory) {
      // One engine for the whole test, as a file or a server would be.
      auto shared = std::shared_ptr<DocumentEngine>(MakeMemoryDocumentEngine());
      make_ = [shared] { return std::make_unique<SharedEngine>(shared); };
    } else if (GetParam() == Backend::Sqlite) {
      const std::string path = folder_.File("documents.db");
      // make_ is called again after SetUp has returned, so the path is captured by value; a
      // reference would dangle.
      make_ = [path] {
        SqliteStoreOptions options;
        options.path = path;
        return MakeSqliteDocumentEngine(options);
      };
    } else {
      PostgresCluster& cluster = PostgresCluster::Shared();
      QUORREL_REQUIRE_POSTGRES(cluster);
      // The cluster is shared between tests, so a database for each test keeps their documents
      // apart.
      const std::string database = cluster.CreateDatabase();
      ASSERT_FALSE(database.empty());
      const std::string connection = cluster.ConnectionString(database);
      make_ = [connection] {
        PostgresStoreOptions options;
        options.connection = connection;
        options.schema = testing::TestDocumentSchema();
        return MakePostgresDocumentEngine(options);
      };
    }
    engine_ = make_();
    const Result<void> migrated = engine_->Migrate();
    ASSERT_TRUE(migrated.ok()) << migrated.error();
  }

  // A failed ASSERT leaves this helper alone; the calling test goes on.
  void Put(std::string_view collection, std::string_view id, const DocumentFields& fields) {
    const Result<void> written = engine_->Write(collection, id, fields);
    ASSERT_TRUE(written.ok()) << written.error();
  }

  // An absent document is a successful read with exists false. A failed read is recorded and gives
  // a default snapshot, since a function with a result cannot use ASSERT.
  DocumentSnapshot Get(std::string_view collection, std::string_view id) {
    Result<DocumentSnapshot> read = engine_->Read(collection, id);
    EXPECT_TRUE(read.ok()) << read.error();
    return read.ok() ? read.value() : DocumentSnapshot{};
  }

  // An error is recorded before the empty list is returned, so a case that expects no ids cannot
  // pass because its query failed.
  std::vector<std::string> Ids(const Result<std::vector<DocumentSnapshot>>& documents) {
    EXPECT_TRUE(documents.ok()) << documents.error();
    std::vector<std::string> ids;
    if (documents.ok())
      for (const DocumentSnapshot& document : documents.value()) ids.push_back(document.id);
    return ids;
  }

  // Declared before make_ and engine_ and therefore destroyed after them, so the SQLite engine is
  // gone before its folder object.
  TempFolder folder_;
  std::function<std::unique_ptr<DocumentEngine>()> make_;
  std::unique_ptr<DocumentEngine> engine_;
};

TEST_P(DocumentEngineTest, ValuesOfEveryKindReadBackAsWritten) {
  // Values whose kind or precision is easily lost: 2.0 could turn into an integer, the text 12
  // into a number, empty text into null. LLONG_MAX has no exact double, so a store that passed
  // integers through floating point would change it.
  const DocumentFields fields = {
      {"text", DocumentValue::Text("Grüße, \"friend\" \\ 'quoted'\n\ttab")},
      {"empty_text", DocumentValue::Text("")},
      {"digits_text", DocumentValue::Text("12")},  // stays text, not a number
      {"zero", DocumentValue::Integer(0)},
      {"most", DocumentValue::Integer(LLONG_MAX)},
      {"least", DocumentValue::Integer(LLONG_MIN)},
      {"whole_float", DocumentValue::Float(2.0)},  // stays a float
      {"tenth", DocumentValue::Float(0.1)},
      {"huge", DocumentValue::Float(1e300)},
      {"tiny", DocumentValue::Float(-1.5e-300)},
      {"version", DocumentValue::Float(1.6)},
      {"yes", DocumentValue::Boolean(true)},
      {"no", DocumentValue::Boolean(false)},
      {"nothing", DocumentValue::Null()},
  };
  Put("kinds", "doc", fields);
  const DocumentSnapshot read = Get("kinds", "doc");
  EXPECT_TRUE(read.exists);
  EXPECT_EQ(read.id, "doc");
  EXPECT_EQ(read.fields, fields);
  // Checks the kind by itself and names the field, so the result does not rest on how equality
  // treats 2 and 2.0.
  for (const auto& [name, value] : fields) EXPECT_EQ(read.Field(name).kind(), value.kind()) << name;

  const DocumentSnapshot absent = Get("kinds", "other");
  EXPECT_FALSE(absent.exists);
  EXPECT_TRUE(absent.fields.empty());
  EXPECT_FALSE(Get("other_collection", "doc").exists);

  // A document with no fields still exists.
  Put("kinds", "bare", {});
  EXPECT_TRUE(Get("kinds", "bare").exists);
}

TEST_P(DocumentEngineTest, WriteReplacesTheWholeDocumentAndUpdateOnlyTheNamedFields) {
  Put("users", "device-1",
      {{"userName", DocumentValue::Text("Guest")},
       {"totalStars", DocumentValue::Integer(0)},
       {"extra", DocumentValue::Boolean(true)}});
  // Update merges: totalStars goes from 0 to 12 and added appears, while userName and extra keep
  // their values. A null is stored as a field, not taken as a removal.
  const Result<void> updated = engine_->Update(
      "users", "device-1",
      {{"totalStars", DocumentValue::Integer(12)}, {"added", DocumentValue::Null()}});
  ASSERT_TRUE(updated.ok()) << updated.error();
  EXPECT_EQ(Get("users", "device-1").fields,
            (DocumentFields{{"userName", DocumentValue::Text("Guest")},
                            {"totalStars", DocumentValue::Integer(12)},
                            {"extra", DocumentValue::Boolean(true)},
                            {"added", DocumentValue::Null()}}));

  // A field may change kind.
  ASSERT_TRUE(engine_->Update("users", "device-1", {{"extra", DocumentValue::Text("x")}}).ok());
  EXPECT_EQ(Get("users", "device-1").Field("extra"), DocumentValue::Text("x"));

  // Write names userName alone, so totalStars, extra and added must be gone.
  Put("users", "device-1", {{"userName", DocumentValue::Text("Ada")}});
  EXPECT_EQ(Get("users", "device-1").fields,
            (DocumentFields{{"userName", DocumentValue::Text("Ada")}}));

  // Updating an absent document is an error and creates nothing.
  const Result<void> missing =
      engine_->Update("users", "device-2", {{"totalStars", DocumentValue::Integer(1)}});
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "no document device-2 in collection users");
  EXPECT_FALSE(Get("users", "device-2").exists);
}

TEST_P(DocumentEngineTest, ReadAllListsOneCollectionByIdInByteOrder) {
  // By bytes 10 comes before 9, capital B before a, a before the longer a b, and the two-byte
  // letter last as it starts with c3. A language's sorting rules would put B next to b.
  for (const char* id : {"b", "a", "B", "\xc3\xa9", "a b", "10", "9"})
    Put("native_ads_data", id, {{"img_url", DocumentValue::Text(id)}});
  // Neither a longer name with the same beginning nor a shorter one may be mixed into the
  // collection being read.
  Put("native_ads_data_2", "0", {});
  Put("native", "0", {});
  const Result<std::vector<DocumentSnapshot>> all = engine_->ReadAll("native_ads_data");
  EXPECT_EQ(Ids(all), (std::vector<std::string>{"10", "9", "B", "a", "a b", "b", "\xc3\xa9"}));
  ASSERT_TRUE(all.ok());
  for (const DocumentSnapshot& document : all.value()) {
    EXPECT_TRUE(document.exists);
    EXPECT_EQ(document.Field("img_url").text(), document.id);
  }
  // An unknown collection must give an empty list and not an error, which Ids would record.
  EXPECT_TRUE(Ids(engine_->ReadAll("nothing_here")).empty());
}

TEST_P(DocumentEngineTest, QueryTopOrdersNumbersHighestFirstWithTiesById) {
  struct User {
    const char* id;
    DocumentValue stars;
  };
  // Highest first means 40.5, the three at 40, then 7, 5 and -3. u9 is stored before u8, so the
  // tie order u2, u8, u9 has to come from the ids and not from insertion. A limit of 5 cuts after
  // u10.
  const std::vector<User> users = {
      {"u1", DocumentValue::Integer(5)},    {"u2", DocumentValue::Integer(40)},
      {"u3", DocumentValue::Float(40.5)},   {"u4", DocumentValue::Integer(-3)},
      {"u5", DocumentValue::Text("999")},    // text is not a number: left out
      {"u6", DocumentValue::Null()},         // null: left out
      {"u7", DocumentValue::Boolean(true)},  // boolean: left out
      {"u9", DocumentValue::Integer(40)},    // ties with u2: after it by id
      {"u8", DocumentValue::Float(40.0)},    // ties too: whole and float compare as numbers
      {"u10", DocumentValue::Integer(7)},
  };
  for (const User& user : users)
    Put("users", user.id, {{"userName", DocumentValue::Text(user.id)}, {"totalStars", user.stars}});
  // Left out, not counted as zero, which would place it between u1 and u4. The 1000 in the other
  // collection would lead the results if collections were mixed.
  Put("users", "no_field", {{"userName", DocumentValue::Text("none")}});
  Put("other", "o1", {{"totalStars", DocumentValue::Integer(1000)}});

  EXPECT_EQ(Ids(engine_->QueryTop("users", "totalStars", 5)),
            (std::vector<std::string>{"u3", "u2", "u8", "u9", "u10"}));
  EXPECT_EQ(Ids(engine_->QueryTop("users", "totalStars", 100)),
            (std::vector<std::string>{"u3", "u2", "u8", "u9", "u10", "u1", "u4"}));
  EXPECT_EQ(Ids(engine_->QueryTop("users", "totalStars", 1)), (std::vector<std::string>{"u3"}));

  // Whole documents come back, not just the ordered field.
  const Result<std::vector<DocumentSnapshot>> top = engine_->QueryTop("users", "totalStars", 1);
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(top.value()[0].Field("userName"), DocumentValue::Text("u3"));

  // Any field can be ordered on, indexed or not.
  Put("scores", "s1", {{"points", DocumentValue::Integer(1)}});
  Put("scores", "s2", {{"points", DocumentValue::Integer(3)}});
  EXPECT_EQ(Ids(engine_->QueryTop("scores", "points", 5)), (std::vector<std::string>{"s2", "s1"}));

  // Limits outside the range are errors and are not trimmed to fit: 1 is accepted above, while 0
  // and one more than the maximum are refused.
  for (std::size_t bad : {std::size_t{0}, kMaxQueryLimit + 1})
    EXPECT_FALSE(engine_->QueryTop("users", "totalStars", bad).ok()) << bad;
}

TEST_P(DocumentEngineTest, NamesWithQuotesOrSqlAreStoredAsPlainData) {
  const std::vector<std::string> names = {
      "o'brien", "say \"hi\"", "'); DROP TABLE documents; --", "x' OR '1'='1", "%_*", "back\\slash",
      "$1",      "semi;colon", "\xe2\x9c\x93 check",
  };
  Put("users", "keep", {{"totalStars", DocumentValue::Integer(1)}});
  // Each name is collection, id, field name and text value at once, so splicing it into a
  // statement in any of these roles would break or change the result.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Put(name, name, {{name, DocumentValue::Text(name)}, {"totalStars", DocumentValue::Integer(2)}});
    const DocumentSnapshot read = Get(name, name);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.Field(name), DocumentValue::Text(name));
    EXPECT_EQ(Ids(engine_->ReadAll(name)), std::vector<std::string>{name});
    EXPECT_EQ(Ids(engine_->QueryTop(name, "totalStars", 5)), std::vector<std::string>{name});
    // The field still holds text, which QueryTop leaves out; the Update below turns it into an
    // integer.
    EXPECT_EQ(Ids(engine_->QueryTop(name, name, 5)), std::vector<std::string>{});
    ASSERT_TRUE(engine_->Update(name, name, {{name, DocumentValue::Integer(3)}}).ok());
    EXPECT_EQ(Get(name, name).Field(name), DocumentValue::Integer(3));
  }
  // Nothing else was touched: a wildcard-looking name matched only itself.
  EXPECT_EQ(Ids(engine_->ReadAll("users")), std::vector<std::string>{"keep"});
  EXPECT_FALSE(Get("%", "%").exists);
}

TEST_P(DocumentEngineTest, RefusedInputChangesNothing) {
  Put("users", "kept", {{"totalStars", DocumentValue::Integer(1)}});
  struct Case {
    const char* what;
    std::string collection, id;
    DocumentFields fields;
    const char* error;
  };
  // The NUL cases pass a length to std::string, as a plain literal would be cut at the NUL. In the
  // last case four texts of 1048576 bytes already make the limit of 4194304, and the four
  // one-letter field names bring it to 4194308.
  const std::vector<Case> cases = {
      {"empty collection", "", "a", {}, "collection name is empty"},
      {"empty id", "users", "", {}, "document id is empty"},
      {"NUL in id", "users", std::string("a\0b", 3), {}, "document id holds a NUL byte"},
      {"bad UTF-8", "users", "\xff", {}, "document id is not valid UTF-8"},
      {"overlong UTF-8", "users", "\xc0\xaf", {}, "document id is not valid UTF-8"},
      {"long id",
       "users",
       std::string(kMaxDocumentNameBytes + 1, 'x'),
       {},
       "document id is longer than 1024 bytes"},
      {"empty field name", "users", "a", {{"", DocumentValue::Null()}}, "field name is empty"},
      {"NaN",
       "users",
       "kept",
       {{"f", DocumentValue::Float(std::nan(""))}},
       "field \"f\" is not a finite number"},
      {"infinity",
       "users",
       "kept",
       {{"f", DocumentValue::Float(HUGE_VAL)}},
       "field \"f\" is not a finite number"},
      {"NUL in text",
       "users",
       "kept",
       {{"f", DocumentValue::Text(std::string("\0", 1))}},
       "field \"f\" holds a NUL byte"},
      {"long text",
       "users",
       "kept",
       {{"f", DocumentValue::Text(std::string(kMaxDocumentTextBytes + 1, 'x'))}},
       "field \"f\" is longer than 1048576 bytes"},
      {"large document",
       "users",
       "kept",
       {{"a", DocumentValue::Text(std::string(kMaxDocumentTextBytes, 'x'))},
        {"b", DocumentValue::Text(std::string(kMaxDocumentTextBytes, 'x'))},
        {"c", DocumentValue::Text(std::string(kMaxDocumentTextBytes, 'x'))},
        {"d", DocumentValue::Text(std::string(kMaxDocumentTextBytes, 'x'))}},
       "the document is 4194308 bytes, over the limit of 4194304"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<void> written = engine_->Write(c.collection, c.id, c.fields);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), c.error);
    const Result<void> updated = engine_->Update(c.collection, c.id, c.fields);
    ASSERT_FALSE(updated.ok());
    // Without fields Update has to fail, but its message is left open. With fields the messages
    // must agree even for the id a, which does not exist, so the input is checked before the
    // document is looked up.
    if (!c.fields.empty()) {
      EXPECT_EQ(updated.error(), c.error);
    }
  }
  EXPECT_EQ(Ids(engine_->ReadAll("users")), std::vector<std::string>{"kept"});
  // Five of the cases aim at this document, and none may leave a trace in it.
  EXPECT_EQ(Get("users", "kept").fields,
            (DocumentFields{{"totalStars", DocumentValue::Integer(1)}}));
}

TEST_P(DocumentEngineTest, DocumentsAtTheLimitsReadBackWhole) {
  // Four texts and a number that make exactly kMaxDocumentBytes, the longest text allowed among
  // them.
  const std::size_t rest = kMaxDocumentBytes - kMaxDocumentTextBytes - 4 - (10 + 8);
  const DocumentFields fields = {
      {"a", DocumentValue::Text(std::string(kMaxDocumentTextBytes, 'a'))},
      {"b", DocumentValue::Text(std::string(rest / 3, 'b'))},
      {"c", DocumentValue::Text(std::string(rest / 3, 'c'))},
      {"d", DocumentValue::Text(std::string(rest - 2 * (rest / 3), 'd'))},
      {"totalStars", DocumentValue::Integer(5)},
  };
  // Confirms the sum above, so that the document sits exactly on the limit and not just below it.
  ASSERT_EQ(DocumentBytes(fields), kMaxDocumentBytes);
  Put("users", "full", fields);
  EXPECT_EQ(Get("users", "full").fields, fields);
  const Result<std::vector<DocumentSnapshot>> top = engine_->QueryTop("users", "totalStars", 5);
  ASSERT_TRUE(top.ok()) << top.error();
  ASSERT_EQ(top.value().size(), 1u);
  EXPECT_EQ(top.value()[0].fields, fields);
  EXPECT_EQ(Ids(engine_->ReadAll("users")), std::vector<std::string>{"full"});
}

TEST_P(DocumentEngineTest, ReadAllStopsAtItsLimit) {
  // Stored out of order, so a limit of 2 must pick the lowest ids and not the first ones written.
  // A limit equal to the count or above it is no error.
  for (const char* id : {"p3", "p1", "p4", "p2"}) Put("native_ads_data", id, {});
  EXPECT_EQ(Ids(engine_->ReadAll("native_ads_data", 2)), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(Ids(engine_->ReadAll("native_ads_data", 4)).size(), 4u);
  EXPECT_EQ(Ids(engine_->ReadAll("native_ads_data", 9)).size(), 4u);
}

TEST_P(DocumentEngineTest, DeleteRemovesOneDocument) {
  Put("native_ads_data", "p1", {{"game_name", DocumentValue::Text("one")}});
  Put("native_ads_data", "p2", {{"game_name", DocumentValue::Text("two")}});
  const Result<bool> removed = engine_->Delete("native_ads_data", "p1");
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_TRUE(removed.value());
  EXPECT_EQ(Ids(engine_->ReadAll("native_ads_data")), std::vector<std::string>{"p2"});
  // Deleting an absent document succeeds with false, which keeps it distinct from a failed call.
  const Result<bool> again = engine_->Delete("native_ads_data", "p1");
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again.value());
  // Its fields went with it: a new document of that id starts empty.
  Put("native_ads_data", "p1", {});
  EXPECT_TRUE(Get("native_ads_data", "p1").fields.empty());
}

TEST_P(DocumentEngineTest, TheStoreIsAvailableAndKeepsItsDocumentsForTheNextEngine) {
  const DependencyReport report = engine_->CheckDependencies();
  EXPECT_EQ(report.status, DependencyStatus::Available) << report.detail;
  Put("users", "me", {{"totalStars", DocumentValue::Integer(4)}});
  const Result<void> again = engine_->Migrate();  // safe to repeat
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ(Get("users", "me").Field("totalStars"), DocumentValue::Integer(4));

  // The new engine is made before the assignment destroys the old one, so both are briefly open on
  // the same storage. It is not migrated again and must find what the first one left.
  engine_ = make_();
  EXPECT_EQ(Get("users", "me").Field("totalStars"), DocumentValue::Integer(4));
}

// Ten tests on three backends. Where PostgreSQL is skipped in SetUp, the other two still run every
// case.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentEngineTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::Postgres),
                         BackendName);

}  // namespace
}  // namespace quorrel
