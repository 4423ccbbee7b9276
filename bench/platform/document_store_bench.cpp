// The leaderboard query (top 5 users by "totalStars") over 100,000 user documents, on both
// engines. Goal: under 2 ms median, served by the index.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/postgres/postgres_document_engine.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "store_schema/game_schema.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// The PostgreSQL fill writes this count out as generate_series(0, 99999), so a change here must be
// made in its SQL too.
constexpr int kUsers = 100000;

// 7919 shares no factor with 100000, so users 0 to 99999 get distinct totals and the top five are
// 99999 down to 99995 with no ties. User 13, for example, gets 102947 % 100000 = 2947.
std::int64_t StarsOf(int i) {
  return (static_cast<std::int64_t>(i) * 7919) % 100000;
}

void QueryTopFive(benchmark::State& state, DocumentEngine& engine) {
  for (auto _ : state) {
    Result<std::vector<DocumentSnapshot>> top = engine.QueryTop("users", "totalStars", 5);
    if (!top.ok() || top.value().size() != 5) {
      state.SkipWithError("the query failed");
      return;
    }
    benchmark::DoNotOptimize(top);
  }
}

void BM_TopFiveSqlite(benchmark::State& state) {
  // Static, because the library may call this function several times while it settles the
  // iteration count, and the fill should happen once. The folder is declared before the engine so
  // that it is destroyed after it.
  static testing::TempFolder folder;
  static std::unique_ptr<DocumentEngine> engine = [] {
    SqliteStoreOptions options;
    options.path = folder.File("documents.db");
    auto made = MakeSqliteDocumentEngine(options);
    for (int i = 0; i < kUsers; ++i)
      (void)made->Write("users", "device-" + std::to_string(i),
                        {{"userName", DocumentValue::Text("Player " + std::to_string(i))},
                         {"totalStars", DocumentValue::Integer(StarsOf(i))}});
    return made;
  }();
  QueryTopFive(state, *engine);
}
BENCHMARK(BM_TopFiveSqlite)->Unit(benchmark::kMicrosecond);

void BM_TopFivePostgres(benchmark::State& state) {
  testing::PostgresCluster& cluster = testing::PostgresCluster::Shared();
  // Checked before the static engine below, whose initializer needs a running cluster to create
  // its database.
  if (!cluster.running()) {
    state.SkipWithError(cluster.why().c_str());
    return;
  }
  static std::unique_ptr<DocumentEngine> engine = [&] {
    const std::string database = cluster.CreateDatabase();
    PostgresStoreOptions options;
    options.connection = cluster.ConnectionString(database);
    options.schema = GameStoreSchema();
    auto made = MakePostgresDocumentEngine(options);
    (void)made->Migrate();
    // One statement builds the same ids, names and totals as the SQLite fill, repeating the
    // formula of StarsOf. ANALYZE then gives the planner statistics for the filled table.
    cluster.RunSql(
        "INSERT INTO quorrel_documents (collection, id, body) "
        "SELECT 'users', 'device-' || i, jsonb_build_object('userName', 'Player ' || i, "
        "'totalStars', (i::bigint * 7919) % 100000) FROM generate_series(0, 99999) AS i; "
        "ANALYZE quorrel_documents;",
        database);
    return made;
  }();
  QueryTopFive(state, *engine);
}
BENCHMARK(BM_TopFivePostgres)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorrel
