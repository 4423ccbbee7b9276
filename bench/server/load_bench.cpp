// The game service under load on a loopback port: the cached leaderboard at 64 connections, and
// PATCH /v1/me from 2,000 devices, on the embedded store and on a throwaway PostgreSQL cluster.
// Each case runs a fixed time (QUORREL_BENCH_SECONDS, default 3) and reports requests a second
// and the latency percentiles as counters; failed requests are counted and fail the case.
#include <benchmark/benchmark.h>
#ifndef QUORREL_BENCH_CONNECTIONS
#define QUORREL_BENCH_CONNECTIONS 64
#endif
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/json.h"
#include "platform/postgres/postgres_document_engine.h"
#include "server/game_service.h"
#include "server/server_main.h"
#include "store_schema/game_schema.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kConnections = QUORREL_BENCH_CONNECTIONS;
constexpr int kDevices = 2000;

std::chrono::milliseconds Duration() {
  const char* seconds = std::getenv("QUORREL_BENCH_SECONDS");
  const double value = seconds != nullptr ? std::atof(seconds) : 3.0;
  return std::chrono::milliseconds(static_cast<int>(std::clamp(value, 0.5, 60.0) * 1000));
}

// The service in this process, for the length of one case.
class Service {
 public:
  explicit Service(std::string store) {
    server::ServerSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.store = std::move(store);
    settings.maxStars = 1000;
    settings.threads = 2 * kConnections;
    settings.accessLog = false;
    settings.deviceRate = settings.addressRate = 1e9;
    settings.deviceBurst = settings.addressBurst = 1e9;
    settings.poolSize = 8;
    settings.keepAliveMaxRequests = 1000000;
    Result<server::EnginePool::Factory> engines = server::ChooseEngines(settings);
    if (!engines.ok()) return;
    service_ = std::make_unique<server::GameService>(settings, std::move(engines).value());
    const Result<int> port = service_->Bind();
    if (!port.ok()) return;
    port_ = port.value();
    thread_ = std::thread([this] { service_->Run(); });
  }
  ~Service() {
    if (service_) service_->Stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }

 private:
  std::unique_ptr<server::GameService> service_;
  std::thread thread_;
  int port_ = 0;
};

// What the last failed request of this thread got, for the first failure's line.
thread_local std::string tProblem;
const std::string& LastProblem() {
  return tProblem;
}

bool Answered(const httplib::Result& answer) {
  if (answer && answer->status == 200) return true;
  tProblem = answer ? std::to_string(answer->status) + " " + answer->body
                    : "no answer: " + httplib::to_string(answer.error());
  return false;
}

struct Load {
  std::vector<double> latencies;  // milliseconds, every request answered 200
  std::size_t failed = 0;
  double seconds = 0;
};

// `request(client, thread, n)` sends the thread's n-th request and gives whether it was answered
// as it should be.
template <typename Request>
Load Run(int port, Request request) {
  std::vector<Load> perThread(kConnections);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  const Clock::time_point start = Clock::now();
  for (int t = 0; t < kConnections; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(10);
      for (std::size_t n = 0; !stop; ++n) {
        const Clock::time_point sent = Clock::now();
        const bool ok = request(client, t, n);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (ok) {
          perThread[t].latencies.push_back(ms);
        } else if (++perThread[t].failed == 1) {
          std::fprintf(stderr, "bench_server: a request failed: %s\n", LastProblem().c_str());
        }
      }
    });
  }
  std::this_thread::sleep_for(Duration());
  stop = true;
  for (std::thread& thread : threads) thread.join();
  Load all;
  all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (Load& one : perThread) {
    all.latencies.insert(all.latencies.end(), one.latencies.begin(), one.latencies.end());
    all.failed += one.failed;
  }
  std::sort(all.latencies.begin(), all.latencies.end());
  return all;
}

void Report(benchmark::State& state, const Load& load) {
  auto percentile = [&](double p) {
    if (load.latencies.empty()) return 0.0;
    return load.latencies[static_cast<std::size_t>(p * (load.latencies.size() - 1))];
  };
  state.counters["requests_per_s"] = static_cast<double>(load.latencies.size()) / load.seconds;
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["failed"] = static_cast<double>(load.failed);
  if (load.failed > 0) state.SkipWithError("some requests failed");
}

// The store of a case: the embedded store in a temporary folder, or a database of a throwaway
// cluster (empty when PostgreSQL cannot be started here).
std::string StoreFor(bool postgres, testing::TempFolder& folder) {
  if (!postgres) return "sqlite:" + folder.File("service.db");
  testing::PostgresCluster& cluster = testing::PostgresCluster::Shared();
  if (!cluster.running()) return {};
  const std::string database = cluster.CreateDatabase();
  PostgresStoreOptions options;
  options.connection = cluster.ConnectionString(database);
  options.schema = GameStoreSchema();
  if (!MakePostgresDocumentEngine(options)->Migrate().ok()) return {};
  return cluster.ConnectionUri(database);
}

void BM_CachedLeaderboard(benchmark::State& state) {
  testing::TempFolder folder;
  const std::string store = StoreFor(state.range(0) == 1, folder);
  if (store.empty()) return state.SkipWithError("PostgreSQL cannot be started here");
  Service service(store);
  {
    httplib::Client client("127.0.0.1", service.port());
    for (int i = 0; i < 100; ++i) {
      const httplib::Result device = client.Post("/v1/devices", "", "application/json");
      const std::string token = ParseJson(device ? device->body : "").ValueOr({})["token"].AsText();
      client.Patch("/v1/me", {{"Authorization", "Bearer " + token}},
                   "{\"totalStars\":" + std::to_string(i) + "}", "application/json");
    }
  }
  for (auto _ : state) {
    const Load load = Run(service.port(), [](httplib::Client& client, int, std::size_t) {
      return Answered(client.Get("/v1/leaderboard?limit=5"));
    });
    Report(state, load);
  }
}

void BM_PatchMe(benchmark::State& state) {
  testing::TempFolder folder;
  const std::string store = StoreFor(state.range(0) == 1, folder);
  if (store.empty()) return state.SkipWithError("PostgreSQL cannot be started here");
  Service service(store);
  std::vector<std::string> tokens;
  {
    httplib::Client client("127.0.0.1", service.port());
    for (int i = 0; i < kDevices; ++i) {
      const httplib::Result device = client.Post("/v1/devices", "", "application/json");
      tokens.push_back("Bearer " +
                       ParseJson(device ? device->body : "").ValueOr({})["token"].AsText());
    }
  }
  for (auto _ : state) {
    const Load load = Run(service.port(), [&](httplib::Client& client, int t, std::size_t n) {
      // Each connection takes its own share of the devices in turn.
      const std::size_t device = (static_cast<std::size_t>(t) + n * kConnections) % tokens.size();
      return Answered(client.Patch("/v1/me", {{"Authorization", tokens[device]}},
                                   "{\"totalStars\":" + std::to_string(n % 1000) + "}",
                                   "application/json"));
    });
    Report(state, load);
  }
}

// Argument 0: the embedded store (SQLite); 1: PostgreSQL.
BENCHMARK(BM_CachedLeaderboard)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PatchMe)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorrel
