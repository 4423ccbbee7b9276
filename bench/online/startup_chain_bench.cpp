// The online start-up chain on the embedded store, as the game runs it: the dependency check, the
// remote configuration, the player's document, the top five of 1,000 users and the promotions
// with the home picture, the store working on its own thread while the main thread runs frames.
// Reported: the wall time from the manager's creation to the end of the chain, and the longest
// frame meanwhile (counter max_frame_ms). Goal: under 20 ms, with no frame over 20 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ads/ads_initializer.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "online/cloud_data_manager.h"
#include "platform/crash_reports.h"
#include "platform/document_seed.h"
#include "platform/files.h"
#include "platform/messaging.h"
#include "platform/resources.h"
#include "platform/sqlite/sqlite_document_engine.h"

namespace quorrel {
namespace {

using Clock = std::chrono::steady_clock;

std::string StoreFile() {
  static const std::string path = [] {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "quorrel-bench-online").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("QUORREL_CONTENT_DIR",
             std::string(std::string(QUORREL_SOURCE_DIR) + "/content").c_str(), 1);
    SqliteStoreOptions options;
    options.path = folder + "/documents.db";
    options.seed =
        ParseDocumentSeed(
            resources::ReadText(resources::ContentFolder(), "online/seed.json").ValueOr("{}"))
            .ValueOr({});
    auto engine = MakeSqliteDocumentEngine(options);
    (void)engine->Migrate();
    for (int i = 0; i < 1000; ++i) {
      (void)engine->Write("users", "device-" + std::to_string(i),
                          {{"userName", DocumentValue::Text("Player " + std::to_string(i))},
                           {"totalStars", DocumentValue::Integer((i * 7919) % 288)}});
    }
    return options.path;
  }();
  return path;
}

void BM_OnlineStartUpChain(benchmark::State& state) {
  const std::string file = StoreFile();
  double longestFrame = 0;
  for (auto _ : state) {
    Engine engine;
    RecordingRenderer renderer;
    SqliteStoreOptions options;
    options.path = file;
    auto store = MakeThreadedDocumentStore(MakeSqliteDocumentEngine(options), engine.mainThread());
    auto messaging = MakeNullPushMessaging();
    NullCrashReporter crash;
    Scene& scene = engine.LoadEmptyScene("game");
    AdsInitializer& ads = scene.CreateObject("ads").AddComponent<AdsInitializer>();
    GameObject& home = scene.CreateObject("home_picture");
    home.AddComponent<Button>();
    Image& picture = home.AddComponent<Image>();

    const Clock::time_point start = Clock::now();
    GameObject& object = scene.CreateObject("cloud_data_manager");
    object.SetActive(false);
    CloudDataManager& manager = object.AddComponent<CloudDataManager>(
        CloudServices{store.get(), nullptr, messaging.get(), &crash, &renderer, nullptr});
    manager.homeNativeImg = &picture;
    object.SetActive(true);
    int frames = 0;
    while (!(ads.isDataFetched() && manager.profileReady() && !manager.user_names().empty() &&
             picture.texture()) &&
           frames < 100000) {
      const Clock::time_point frameStart = Clock::now();
      engine.Frame(1.0f / 60);
      longestFrame =
          std::max(longestFrame,
                   std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
      ++frames;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (frames >= 100000) state.SkipWithError("the chain did not finish");
    engine.UnloadScene();
  }
  state.counters["max_frame_ms"] = longestFrame;
}
BENCHMARK(BM_OnlineStartUpChain)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorrel
