#pragma once
// A scene with the cloud data manager over a document store whose engine the test picks (in
// memory or a SQLite file), seen as a device sees a shared server under the game's schema (so
// the game reads and writes only its share), a recording HTTP client, push service and renderer.
// The store answers each call on the main-thread queue's next run, as the real one does from its
// worker, so frames stepped with a fixed delta decide when results arrive.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/ui_system.h"
#include "game/game_context.h"
#include "online/cloud_data_manager.h"
#include "platform/crash_reports.h"
#include "platform/log.h"
#include "platform/null/device_document_engine.h"
#include "platform/null/memory_document_store.h"
#include "platform/null/recording_http_client.h"
#include "platform/null/recording_messaging.h"
#include "platform/pictures/picture_formats.h"
#include "platform/sqlite/sqlite_document_engine.h"
#include "store_schema/game_schema.h"
#include "tests/common/temp_folder.h"

namespace quorrel::testing {

inline constexpr float kStep = 0.02f;

// Runs a DocumentEngine on the calling thread, as a device under the game's schema, and
// completes through the queue; records calls as "Read users/a", "Write users/a",
// "Update users/a", "ReadAll c n", "QueryTop c f n". engine() is the owner's, for the test.
class EngineDocumentStore final : public DocumentStore {
 public:
  EngineDocumentStore(std::unique_ptr<DocumentEngine> engine, MainThreadQueue& queue)
      : owner_(std::move(engine)),
        engine_(MakeDeviceDocumentEngine(*owner_, GameStoreSchema())),
        queue_(queue) {}

  Future<DependencyReport> CheckDependencies() override {
    calls_.push_back("CheckDependencies");
    return MakeReadyFuture(queue_, report_ ? *report_ : engine_->CheckDependencies());
  }
  Future<Result<DocumentSnapshot>> Read(std::string c, std::string id) override {
    calls_.push_back("Read " + c + "/" + id);
    return MakeReadyFuture(queue_, engine_->Read(c, id));
  }
  Future<Result<void>> Write(std::string c, std::string id, DocumentFields f) override {
    calls_.push_back("Write " + c + "/" + id);
    if (failWrites_) return MakeReadyFuture<Result<void>>(queue_, Error{"the disk is full"});
    return MakeReadyFuture(queue_, engine_->Write(c, id, f));
  }
  Future<Result<void>> Update(std::string c, std::string id, DocumentFields f) override {
    calls_.push_back("Update " + c + "/" + id);
    return MakeReadyFuture(queue_, engine_->Update(c, id, f));
  }
  Future<Result<std::vector<DocumentSnapshot>>> ReadAll(std::string c, std::size_t limit) override {
    calls_.push_back("ReadAll " + c + " " + std::to_string(limit));
    if (failReadAll_)
      return MakeReadyFuture<Result<std::vector<DocumentSnapshot>>>(queue_, Error{"cancelled"});
    return MakeReadyFuture(queue_, engine_->ReadAll(c, limit));
  }
  Future<Result<std::vector<DocumentSnapshot>>> QueryTop(std::string c, std::string f,
                                                         std::size_t n) override {
    calls_.push_back("QueryTop " + c + " " + f + " " + std::to_string(n));
    return MakeReadyFuture(queue_, engine_->QueryTop(c, f, n));
  }

  DocumentEngine& engine() { return *owner_; }
  std::vector<std::string>& calls() { return calls_; }
  void SetReport(DependencyReport report) { report_ = std::move(report); }
  void ClearReport() { report_.reset(); }  // the engine's own answer again
  bool failWrites_ = false;
  bool failReadAll_ = false;

 private:
  std::unique_ptr<DocumentEngine> owner_;
  std::unique_ptr<DocumentEngine> engine_;
  MainThreadQueue& queue_;
  std::optional<DependencyReport> report_;
  std::vector<std::string> calls_;
};

enum class Backend { Memory, Sqlite };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Memory ? "Memory" : "Sqlite";
}

class OnlineTest : public ::testing::TestWithParam<Backend> {
 protected:
  OnlineTest() {
    std::unique_ptr<DocumentEngine> documents;
    if (GetParam() == Backend::Memory) {
      documents = MakeMemoryDocumentEngine();
    } else {
      SqliteStoreOptions options;
      options.path = folder.File("documents.db");
      documents = MakeSqliteDocumentEngine(std::move(options));
    }
    store = std::make_unique<EngineDocumentStore>(std::move(documents), engine.mainThread());
    EXPECT_TRUE(store->engine().Migrate().ok());
    engine.openUrlHandler = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
  }
  // The scene goes first: its managers let go of the store, the web client and the renderer's
  // pictures as they are destroyed, and the members below are gone after this body.
  ~OnlineTest() override { engine.UnloadScene(); }

  void Put(const std::string& collection, const std::string& id, DocumentFields fields) {
    ASSERT_TRUE(store->engine().Write(collection, id, fields).ok());
  }
  DocumentSnapshot Get(const std::string& collection, const std::string& id) {
    return store->engine().Read(collection, id).ValueOr({});
  }

  // The manager in a fresh scene object; `prepare` sets its scene fields before it wakes.
  CloudDataManager& Make(const std::function<void(CloudDataManager&)>& prepare = {}) {
    GameObject& object = scene->CreateObject("cloud_data_manager");
    object.SetActive(false);
    CloudServices services{store.get(), &http, &messaging, &crash, &renderer, &pictures};
    CloudDataManager& manager = object.AddComponent<CloudDataManager>(services);
    if (prepare) prepare(manager);
    object.SetActive(true);
    return manager;
  }
  void Frames(int count) { engine.Step(count, kStep); }
  int Count(LogLevel level, const std::string& text) {
    int n = 0;
    for (const std::string& line : log.sink().Texts(level)) n += line == text ? 1 : 0;
    return n;
  }
  bool Mentions(LogLevel level, const std::string& fragment) {
    for (const std::string& line : log.sink().Texts(level))
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }
  bool Called(const std::string& prefix) const {
    for (const std::string& call : store->calls())
      if (call.rfind(prefix, 0) == 0) return true;
    return false;
  }

  TempFolder folder;
  ScopedLogCapture log;
  Engine engine;
  RecordingRenderer renderer;
  Scene* scene = &engine.LoadEmptyScene("online");
  GameContext& context = GameContext::Install(*scene);
  std::unique_ptr<EngineDocumentStore> store;
  RecordingHttpClient http{engine.mainThread()};
  RecordingPushMessaging messaging{engine.mainThread()};
  NullCrashReporter crash;
  PictureDecoder pictures{engine.mainThread(), MakePictureFormats(),
                          PictureDecoder::Where::AtTheCall};
  std::vector<std::string> opened;
};

}  // namespace quorrel::testing
