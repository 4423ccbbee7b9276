// Documents that no writer of ours would store (put in by hand: a 50 MB name, thousands of
// fields, a text just over the limit) are refused by reads on both engines, and the reads never
// take them into memory whole.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/postgres/postgres_document_engine.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::PostgresCluster;
using testing::TempFolder;

constexpr long kBigTextBytes = 50'000'000;

// Each hand-made document: a name of 50 MB; 5,000 fields of 1,000 bytes (5 MB, each field
// within the text limit); a name one byte over the text limit. Each has the most stars.
struct Planted {
  const char* id;
  int stars;
};
const std::vector<Planted> kPlanted = {{"huge_name", 1000}, {"wide", 999}, {"just_over", 998}};

enum class Backend { Sqlite, Postgres };

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// How far memory grows while a fresh child process runs `work`; -1 when `work` failed or the
// child died. For SQLite the peak of SQLite's own allocations (the page cache and every value it
// loads), which a sanitizer's shadow memory does not blur; otherwise the process's peak, which
// starts at what it has at the fork, whatever earlier tests took.
long ChildPeakGrowthKilobytes(const std::function<bool()>& work, bool sqliteAllocations) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    sqlite3_memory_highwater(/*reset=*/1);
    const long before = PeakKilobytes();
    const bool done = work();
    const long grown = sqliteAllocations ? static_cast<long>(sqlite3_memory_highwater(0) / 1024)
                                         : PeakKilobytes() - before;
    const long growth = done ? grown : -1;
    (void)!write(pipeEnds[1], &growth, sizeof growth);
    _exit(0);
  }
  close(pipeEnds[1]);
  long growth = -1;
  if (child < 0 || read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  close(pipeEnds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return growth;
}

class DocumentReadLimits : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Sqlite) {
      const std::string path = folder_.File("documents.db");
      make_ = [path] {
        SqliteStoreOptions options;
        options.path = path;
        return MakeSqliteDocumentEngine(options);
      };
    } else {
      PostgresCluster& cluster = PostgresCluster::Shared();
      QUORREL_REQUIRE_POSTGRES(cluster);
      database_ = cluster.CreateDatabase();
      ASSERT_FALSE(database_.empty());
      const std::string connection = cluster.ConnectionString(database_);
      make_ = [connection] {
        PostgresStoreOptions options;
        options.connection = connection;
        // The ranked field is indexed, so the server's indexed query must leave them out too.
        options.schema = {.collections = {{"users", kNoAccess, kNoAccess}},
                          .orderedIndexes = {{"users", "totalStars"}}};
        return MakePostgresDocumentEngine(options);
      };
    }
    engine_ = make_();
    ASSERT_TRUE(engine_->Migrate().ok());
    for (int i = 1; i <= 6; ++i)
      ASSERT_TRUE(engine_
                      ->Write("users", "u" + std::to_string(i),
                              {{"userName", DocumentValue::Text("player")},
                               {"totalStars", DocumentValue::Integer(i)}})
                      .ok());
    ASSERT_NO_FATAL_FAILURE(Plant());
  }

  // Puts the hand-made documents in past the engine, as someone with the file or psql could.
  void Plant() {
    if (GetParam() == Backend::Sqlite) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(folder_.File("documents.db").c_str(), &db), SQLITE_OK);
      const std::string sql = R"sql(
        INSERT INTO documents VALUES ('users', 'huge_name'), ('users', 'wide'),
                                     ('users', 'just_over');
        INSERT INTO fields VALUES ('users', 'huge_name', 'userName', 1, printf('%.*c', )sql" +
                              std::to_string(kBigTextBytes) + R"sql(, 'A'));
        INSERT INTO fields VALUES ('users', 'just_over', 'userName', 1, printf('%.*c', )sql" +
                              std::to_string(kMaxDocumentTextBytes + 1) + R"sql(, 'A'));
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
          INSERT INTO fields SELECT 'users', 'wide', 'f' || i, 1, printf('%.*c', 1000, 'w') FROM n;
        INSERT INTO fields VALUES ('users', 'huge_name', 'totalStars', 2, 1000),
                                  ('users', 'wide', 'totalStars', 2, 999),
                                  ('users', 'just_over', 'totalStars', 2, 998);
      )sql";
      char* error = nullptr;
      const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
      const std::string why = error ? error : "";
      sqlite3_free(error);
      sqlite3_close(db);
      ASSERT_EQ(rc, SQLITE_OK) << why;
    } else {
      ASSERT_TRUE(PostgresCluster::Shared().RunSql(
          "INSERT INTO quorrel_documents VALUES "
          "('users', 'huge_name', jsonb_build_object('userName', repeat('A', " +
              std::to_string(kBigTextBytes) +
              "), 'totalStars', 1000)), "
              "('users', 'just_over', jsonb_build_object('userName', repeat('A', " +
              std::to_string(kMaxDocumentTextBytes + 1) +
              "), 'totalStars', 998)), "
              "('users', 'wide', (SELECT jsonb_object_agg('f' || i, repeat('w', 1000)) || "
              "'{\"totalStars\": 999}' FROM generate_series(1, 5000) AS i))",
          database_));
    }
  }

  std::vector<std::string> Ids(const Result<std::vector<DocumentSnapshot>>& documents) {
    EXPECT_TRUE(documents.ok()) << documents.error();
    std::vector<std::string> ids;
    if (documents.ok())
      for (const DocumentSnapshot& document : documents.value()) ids.push_back(document.id);
    return ids;
  }

  TempFolder folder_;
  std::string database_;
  std::function<std::unique_ptr<DocumentEngine>()> make_;
  std::unique_ptr<DocumentEngine> engine_;
};

TEST_P(DocumentReadLimits, ADocumentOverTheLimitsIsRefusedByReadAndLeftOutOfLists) {
  for (const Planted& planted : kPlanted) {
    SCOPED_TRACE(planted.id);
    const Result<DocumentSnapshot> read = engine_->Read("users", planted.id);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), std::string("document ") + planted.id +
                                " in collection users is over the size limit of a document");
  }
  // The leaderboard still has its five, the best players that fit.
  EXPECT_EQ(Ids(engine_->QueryTop("users", "totalStars", 5)),
            (std::vector<std::string>{"u6", "u5", "u4", "u3", "u2"}));
  EXPECT_EQ(Ids(engine_->ReadAll("users")),
            (std::vector<std::string>{"u1", "u2", "u3", "u4", "u5", "u6"}));
  EXPECT_EQ(Ids(engine_->ReadAll("users", 2)), (std::vector<std::string>{"u1", "u2"}));
  // The rest of the store works on.
  EXPECT_TRUE(engine_->Write("users", "u7", {{"totalStars", DocumentValue::Integer(7)}}).ok());
  EXPECT_EQ(engine_->Read("users", "u7").value().Field("totalStars"), DocumentValue::Integer(7));
}

TEST_P(DocumentReadLimits, ReadsNeverTakeTheWholeDocumentIntoMemory) {
  // Reading the 50 MB name whole would take at least 50 MB more; a fresh engine in a fresh child
  // does every read the game does and stays within a few megabytes.
  const long growth = ChildPeakGrowthKilobytes(
      [this] {
        std::unique_ptr<DocumentEngine> engine = make_();
        return !engine->Read("users", "huge_name").ok() &&
               engine->QueryTop("users", "totalStars", 5).ok() && engine->ReadAll("users").ok();
      },
      GetParam() == Backend::Sqlite);
  ASSERT_GE(growth, 0) << "the reads in the child failed";
  EXPECT_LT(growth, 16 * 1024) << growth << " KB";
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentReadLimits,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace quorrel
