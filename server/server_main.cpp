/*
 * Turns the command line into a running service and its outcome into an exit code. RunServer
 * blocks the stop signals, merges the settings, has ChooseEngines build the engine factory and
 * hands it to GameService. After Bind succeeds, a watcher thread waits for a signal while Run
 * holds the main thread. The two share the `finished` flag: the watcher turns a signal into Stop
 * and ends the process itself when the grace time runs out, and the main thread sets the flag
 * after Run to release the watcher.
 */
#include "server/server_main.h"

#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/document_seed.h"
#include "platform/document_store.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/postgres/postgres_document_engine.h"
#include "platform/resources.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "platform/version.h"
#include "server/game_service.h"
#include "store_schema/game_schema.h"

namespace quorrel::server {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Shown by --help. It repeats the order of the settings, the shutdown behaviour and the exit
// codes, so a change to any of these in RunServer has to be made here too.
constexpr const char* kDescription =
    "quorrel-server: the game service. Players reach the online data (remote configuration,\n"
    "promotions, the leaderboard, their own user document and analytics events) through its\n"
    "JSON API under /v1; it alone talks to the document store.\n"
    "\n"
    "  $ quorrel-server --store sqlite:documents.db --listen 127.0.0.1:8080\n"
    "  $ quorrel-server --config /etc/quorrel/quorrel-server.json\n"
    "\n"
    "Settings come from the defaults, then the settings file (--config, a JSON object; see the\n"
    "README for every member), then these options. A new SQLite store is made and seeded from\n"
    "the content's online/seed.json on first use. SIGTERM or SIGINT stops accepting, lets the\n"
    "requests in flight finish (at most shutdown_grace_ms) and exits 0. One access-log line per\n"
    "request goes to the standard output (address, method, path, status, time; never a token).\n"
    "\n"
    "Exit codes: 0 stopped by a signal; 1 cannot listen or open the store; 2 usage error or\n"
    "unreadable settings file.";

// An address that does not begin with "sqlite:" gets the fixed text, whatever its form, so a
// password in it cannot reach the start message.
std::string StoreKind(const std::string& address) {
  // A PostgreSQL address may hold a password: only its kind is ever printed.
  return address.rfind("sqlite:", 0) == 0 ? address : "postgresql (address not shown)";
}

}  // namespace

// Follows game.json to the level index it names and adds up the files of the packs: packs with 3
// and 5 files give 8. An unreadable file, bad JSON or a missing index name gives 0 rather than an
// error, which RunServer reports as no levels found. Each of the two files may be at most 4 MiB.
std::int64_t CountCatalogueLevels(const std::string& contentFolder) {
  const Result<std::string> game = resources::ReadText(contentFolder, "game.json", 4 << 20);
  if (!game) return 0;
  const std::string indexName = ParseJson(game.value()).ValueOr({})["levels_index"].AsText();
  if (indexName.empty()) return 0;
  const Result<std::string> index = resources::ReadText(contentFolder, indexName, 4 << 20);
  if (!index) return 0;
  const JsonNode packs = ParseJson(index.value()).ValueOr({});
  std::int64_t levels = 0;
  for (const JsonNode& pack : packs["packs"].Elements())
    levels += static_cast<std::int64_t>(pack["files"].Count());
  return levels;
}

// Only prepares the options; an engine is made when the factory is called. The factories hold
// their own copy of the options, so they stay usable after this function returns. An error here is
// a bad store address or a seed that does not parse.
Result<EnginePool::Factory> ChooseEngines(const ServerSettings& settings,
                                          const std::string& contentFolder) {
  Result<StoreAddress> address = ParseStoreAddress(settings.store);
  if (!address.ok()) return Error{address.error()};
  if (address.value().kind == StoreAddress::Kind::Postgres) {
    PostgresStoreOptions options;
    options.connection = address.value().location;
    options.schema = GameStoreSchema();
    options.statementTimeoutMilliseconds = settings.statementTimeoutMs;
    return EnginePool::Factory([options] { return MakePostgresDocumentEngine(options); });
  }
  SqliteStoreOptions options;
  options.path = address.value().location;
  const std::string seedPath =
      settings.seed.empty()
          ? resources::PathOf(contentFolder.empty() ? resources::ContentFolder() : contentFolder,
                              "online/seed.json")
          : settings.seed;
  // A seed that can be read is parsed even when the store already exists, so a broken one stops
  // the start either way. A seed that cannot be read is only worth a warning when the database
  // file is not there yet.
  if (const Result<std::string> text = files::ReadText(seedPath, 16 << 20)) {
    Result<std::vector<SeedDocument>> seed = ParseDocumentSeed(text.value());
    if (!seed.ok()) return Error{seedPath + ": " + seed.error()};
    options.seed = std::move(seed).value();
  } else if (!files::Exists(options.path)) {
    log::Warning("[quorrel-server] a new store without a seed: " + text.error());
  }
  const std::string folder = std::filesystem::path(options.path).parent_path().string();
  if (!folder.empty()) (void)files::CreateFolders(folder);  // a failure shows when it opens
  return EnginePool::Factory([options] { return MakeSqliteDocumentEngine(options); });
}

int RunServer(int argc, char** argv) {
  // Signals are taken by one thread with sigwait, so every other thread (made below) blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Must come before any thread is made, since a new thread inherits the mask. A thread left
  // unblocked could take SIGTERM with its default action and end the process without a clean stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  CLI::App app{kDescription, "quorrel-server"};
  app.set_version_flag("--version", "quorrel-server " + std::string(ProjectVersion()));
  std::string configFile, store, listen, seed, content;
  // -1 stands for "not given", as 0 is a value that can be asked for. For the two counts below, 0
  // does that job.
  std::int64_t maxStars = -1;
  int threads = 0, maxConnections = 0;
  app.add_option("--config", configFile, "settings file (JSON object; members as in the README)");
  app.add_option("--store", store,
                 "the document store: sqlite:PATH (default sqlite:quorrel-server.db) or "
                 "postgresql://ROLE@HOST/DB (password from ~/.pgpass or PGPASSWORD)");
  app.add_option("--listen", listen,
                 "HOST:PORT to listen on (default 127.0.0.1:8080; port 0 picks one)");
  app.add_option("--seed", seed,
                 "seed of a new SQLite store (default: the content's online/seed.json)");
  app.add_option("--content", content, "the game's content folder (levels counted, seed)");
  app.add_option("--max-stars", maxStars,
                 "highest star total accepted (default: the number of levels in the content)");
  app.add_option("--threads", threads, "request threads (default 128)");
  app.add_option("--max-connections", maxConnections,
                 "connections held at once; past it a connection is answered 503 (default 512)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version, with code 0. Its exit prints the fitting text,
    // and its various error codes all become the usage code.
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  ServerSettings settings;
  if (!configFile.empty()) {
    const Result<std::string> text = files::ReadText(configFile, 1 << 20);
    if (!text) {
      std::cerr << "quorrel-server: " << text.error() << "\n";
      return kExitUsage;
    }
    if (Result<void> applied = ApplySettingsFile(settings, text.value()); !applied.ok()) {
      std::cerr << "quorrel-server: " << configFile << ": " << applied.error() << "\n";
      return kExitUsage;
    }
  }
  // Options are applied after the file, and only when given, so an option left out does not
  // overwrite the file's value with an empty one.
  if (!store.empty()) settings.store = store;
  if (!seed.empty()) settings.seed = seed;
  if (!listen.empty()) {
    if (Result<void> set = SetListenAddress(settings, listen); !set.ok()) {
      std::cerr << "quorrel-server: --listen: " << set.error() << "\n";
      return kExitUsage;
    }
  }
  if (maxStars >= 0) settings.maxStars = maxStars;
  if (threads > 0) settings.threads = threads;
  if (maxConnections > 0) settings.maxConnections = maxConnections;
  // Runs on the merged settings, so a bad value is caught whether it came from the file or from an
  // option.
  if (Result<void> checked = CheckSettings(settings); !checked.ok()) {
    std::cerr << "quorrel-server: " << checked.error() << "\n";
    return kExitUsage;
  }
  const std::string contentFolder = content.empty() ? resources::ContentFolder() : content;
  // A cap of 0 means "count the levels". If that finds none, the service still starts, but a user
  // document can then only hold a total of 0.
  if (settings.maxStars == 0) settings.maxStars = CountCatalogueLevels(contentFolder);
  if (settings.maxStars == 0)
    std::cerr << "quorrel-server: no levels found in the content folder " << contentFolder
              << "; only a star total of 0 is accepted "
              << "(set max_stars or --content)\n";

  Result<EnginePool::Factory> engines = ChooseEngines(settings, contentFolder);
  if (!engines.ok()) {
    std::cerr << "quorrel-server: " << engines.error() << "\n";
    return kExitFailed;
  }
  GameService service(settings, std::move(engines).value());
  // A signal that arrives during Bind is not lost: it is blocked, stays pending, and is taken by
  // the watcher's sigwait once that thread runs.
  const Result<int> port = service.Bind();
  if (!port.ok()) {
    std::cerr << "quorrel-server: " << port.error() << "\n";
    return kExitFailed;
  }
  // Prints the port that Bind gave, not the one asked for, as port 0 lets the system pick.
  std::cerr << "quorrel-server: listening on "
            << (settings.tlsCertificate.empty() ? "http" : "https") << "://" << settings.host << ":"
            << port.value() << " (store " << StoreKind(settings.store) << ", star totals up to "
            << settings.maxStars << ")" << std::endl;

  std::atomic<bool> finished{false};
  std::thread watcher([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    // Set already when the main thread sent the signal only to wake this one; there is nothing
    // left to stop then.
    if (finished) return;
    std::cerr << "quorrel-server: stopping (signal " << received << ")" << std::endl;
    service.Stop();
    // Requests in flight have the grace time; connections idle past it are simply closed.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.shutdownGraceMs);
    // Polls every 20 ms, so the watcher ends soon after Run returns instead of sleeping out the
    // whole grace time.
    while (!finished && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!finished) {
      std::cerr << "quorrel-server: connections still open after the grace time are closed"
                << std::endl;
      // _Exit runs no destructors and need not flush stdio, so buffered output is written out
      // first. It ends the process while the main thread is still inside Run, and the code is 0
      // because a signal asked for the stop.
      std::fflush(stdout);
      std::_Exit(kExitOk);
    }
  });
  service.Run();
  // Set before the wake-up below: the other way round, the watcher could find it false and treat
  // the wake-up as a real request to stop.
  finished = true;
  // The watcher is waiting for a signal when Run ended on its own (a failed listen): wake it.
  pthread_kill(watcher.native_handle(), SIGTERM);
  // The watcher uses `service`, `settings` and `finished` by reference, so it must end before they
  // go out of scope.
  watcher.join();
  std::cerr << "quorrel-server: stopped" << std::endl;
  return kExitOk;
}

}  // namespace quorrel::server
