/*
 * Turns the "online" section into a ready set of backends. The settings are read first, then the
 * store address and the service address are chosen, and a failure at any of these steps returns
 * its error before a document engine exists. The store address decides which document engine is
 * built, with the seed read only for SQLite. That engine is then handed over to the store, either
 * one that works through the service or a threaded one, and both finish their work on the engine's
 * main-thread queue.
 */
#include "app/online_setup.h"

#include <filesystem>

#include "engine/engine.h"
#include "platform/curl/curl_http_client.h"
#include "platform/document_seed.h"
#include "platform/files.h"
#include "platform/libdw/libdw_symbolizer.h"
#include "platform/log.h"
#include "platform/online_settings.h"
#include "platform/pictures/picture_formats.h"
#include "platform/postgres/postgres_document_engine.h"
#include "platform/resources.h"
#include "platform/service/service_document_store.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "store_schema/game_schema.h"
#include "store_schema/game_service_collections.h"

namespace quorrel {

namespace {

constexpr const char* kSeedFile = "online/seed.json";

// The seed of a new embedded store; a missing or broken seed makes an empty store (and says so).
std::vector<SeedDocument> ReadSeed(const std::string& contentFolder) {
  const Result<std::string> text = resources::ReadText(contentFolder, kSeedFile);
  if (!text) {
    log::Warning("[CloudDataManager] No seed for a new document store: " + text.error());
    return {};
  }
  Result<std::vector<SeedDocument>> seed = ParseDocumentSeed(text.value());
  if (!seed.ok()) {
    log::Warning("[CloudDataManager] " + resources::PathOf(contentFolder, kSeedFile) + ": " +
                 seed.error());
    return {};
  }
  return std::move(seed).value();
}

}  // namespace

Result<OnlineBackends> MakeOnlineBackends(const JsonNode& onlineSection, Engine& engine,
                                          const Folders& folders) {
  OnlineBackends made;
  Result<OnlineSettings> settings = ReadOnlineSettings(onlineSection);
  // The error is wrapped anew because a failed Result of one type cannot be returned as a Result
  // of another; only its text is carried over.
  if (!settings.ok()) return Error{settings.error()};
  Result<CloudSettings> cloud = ReadCloudSettings(onlineSection);
  if (!cloud.ok()) return Error{cloud.error()};
  made.cloud = cloud.value();
  made.pictures = std::make_unique<PictureDecoder>(engine.mainThread(), MakePictureFormats());
  Result<StoreAddress> address = ChooseStoreAddress(settings.value().documentStore, folders.data);
  if (!address.ok()) return Error{address.error()};
  Result<std::string> service = ChooseServiceAddress(settings.value().serviceAddress);
  if (!service.ok()) return Error{service.error()};
  // An empty service address lets either kind of store through. With a service address set, a
  // PostgreSQL address stops here, before its engine is built.
  if (!service.value().empty() && address.value().kind != StoreAddress::Kind::Sqlite) {
    return Error{
        "with a service address the document store is the local SQLite copy; "
        "a PostgreSQL store is not used through the service"};
  }
  std::unique_ptr<DocumentEngine> documents;
  if (address.value().kind == StoreAddress::Kind::Sqlite) {
    SqliteStoreOptions options;
    options.path = address.value().location;
    // The store's file may be the first thing in a new data folder.
    const std::string folder = std::filesystem::path(options.path).parent_path().string();
    if (!folder.empty()) (void)files::CreateFolders(folder);  // a failure shows when it opens
    // The seed is read on each start with a SQLite store, whether or not its file already exists,
    // so a warning about a missing seed does not mean that the store is new.
    options.seed = ReadSeed(folders.content);
    // The game's own store holds nothing the seed and the next pushes cannot make again; a file
    // named by the player or the operator is theirs and left as it is.
    options.keepDamagedAside = address.value().embedded;
    documents = MakeSqliteDocumentEngine(std::move(options));
  } else {
    PostgresStoreOptions options;
    options.connection = address.value().location;
    options.schema = GameStoreSchema();
    documents = MakePostgresDocumentEngine(std::move(options));
  }
  if (!service.value().empty()) {
    ServiceStoreOptions options;
    options.address = service.value();
    options.dataFolder = folders.data;
    // Logged before the options are moved into the store, since the address may be gone from them
    // afterwards.
    log::Info("[CloudDataManager] online data through the service at " + options.address);
    made.store = MakeServiceDocumentStore(
        std::move(options), GameServiceCollections(), std::move(documents),
        [](MainThreadQueue& queue) { return MakeCurlHttpClient(HttpSettings{}, queue); },
        engine.mainThread());
  } else {
    made.store = MakeThreadedDocumentStore(std::move(documents), engine.mainThread());
  }
  made.messaging = MakeNullPushMessaging();
  made.crashReports = MakeCrashReporter(folders.data, MakeLibdwSymbolizer());
  return made;
}

}  // namespace quorrel
