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

namespace quorrel {

namespace {

constexpr const char* kSeedFile = "online/seed.json";

// The seed of a new embedded store; a missing or broken seed makes an empty store (and says so).
std::vector<SeedDocument> ReadSeed(const std::string& contentFolder) {
  std::string error;
  const std::optional<std::string> text = resources::ReadText(contentFolder, kSeedFile, &error);
  if (!text) {
    log::Warning("[CloudDataManager] No seed for a new document store: " + error);
    return {};
  }
  Result<std::vector<SeedDocument>> seed = ParseDocumentSeed(*text);
  if (!seed.ok()) {
    log::Warning("[CloudDataManager] " + resources::PathOf(contentFolder, kSeedFile) + ": " +
                 seed.error());
    return {};
  }
  return std::move(seed).value();
}

}  // namespace

OnlineBackendsResult MakeOnlineBackends(const JsonNode& onlineSection, Engine& engine,
                                        const Folders& folders) {
  OnlineBackendsResult made;
  Result<OnlineSettings> settings = ReadOnlineSettings(onlineSection);
  if (!settings.ok()) {
    made.error = settings.error();
    return made;
  }
  Result<CloudSettings> cloud = ReadCloudSettings(onlineSection);
  if (!cloud.ok()) {
    made.error = cloud.error();
    return made;
  }
  made.backends.cloud = cloud.value();
  made.backends.pictures =
      std::make_unique<PictureDecoder>(engine.mainThread(), MakePictureFormats());
  Result<StoreAddress> address = ChooseStoreAddress(settings.value().documentStore, folders.data);
  if (!address.ok()) {
    made.error = address.error();
    return made;
  }
  Result<std::string> service = ChooseServiceAddress(settings.value().serviceAddress);
  if (!service.ok()) {
    made.error = service.error();
    return made;
  }
  if (!service.value().empty() && address.value().kind != StoreAddress::Kind::Sqlite) {
    made.error =
        "with a service address the document store is the local SQLite copy; "
        "a PostgreSQL store is not used through the service";
    return made;
  }
  std::unique_ptr<DocumentEngine> documents;
  if (address.value().kind == StoreAddress::Kind::Sqlite) {
    SqliteStoreOptions options;
    options.path = address.value().location;
    // The store's file may be the first thing in a new data folder.
    const std::string folder = std::filesystem::path(options.path).parent_path().string();
    if (!folder.empty()) files::CreateFolders(folder);
    options.seed = ReadSeed(folders.content);
    // The game's own store holds nothing the seed and the next pushes cannot make again; a file
    // named by the player or the operator is theirs and left as it is.
    options.keepDamagedAside = address.value().embedded;
    documents = MakeSqliteDocumentEngine(std::move(options));
  } else {
    PostgresStoreOptions options;
    options.connection = address.value().location;
    documents = MakePostgresDocumentEngine(std::move(options));
  }
  if (!service.value().empty()) {
    ServiceStoreOptions options;
    options.address = service.value();
    options.dataFolder = folders.data;
    log::Info("[CloudDataManager] online data through the service at " + options.address);
    made.backends.store = MakeServiceDocumentStore(
        std::move(options), std::move(documents),
        [](MainThreadQueue& queue) { return MakeCurlHttpClient(HttpSettings{}, queue); },
        engine.mainThread());
  } else {
    made.backends.store = MakeThreadedDocumentStore(std::move(documents), engine.mainThread());
  }
  made.backends.messaging = MakeNullPushMessaging();
  made.backends.crashReports = MakeCrashReporter(folders.data, MakeLibdwSymbolizer());
  return made;
}

}  // namespace quorrel
