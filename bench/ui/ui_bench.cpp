// The interface's costs: the start-up of the real executable to its first home-screen frame, the
// level list's binding and scrolling, and the idle frame of every screen, headless with the
// recording renderer over the shipped catalogue.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "bench/board/allocation_counter.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "platform/files.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "ui/level_list_screen.h"
#include "ui/screen_manager.h"

extern char** environ;

namespace quorrel {
namespace {

constexpr float kDt = 1.0f / 60;

// The game process from its start to the end of its first frame (the home screen drawn), with
// the whole catalogue; a fresh data folder each time.
void BM_StartUpToFirstHomeFrame(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorrel-bench-XXXXXX").string();
  const char* folder = mkdtemp(pattern.data());
  if (folder == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string content = QUORREL_SOURCE_DIR "/content";
  for (auto _ : state) {
    const std::string data = std::string(folder) + "/" + std::to_string(state.iterations());
    std::vector<std::string> args = {QUORREL_GAME_BINARY, "--offscreen", "--frames",      "1",
                                     "--data-dir",        data,          "--content-dir", content};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not run");
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartUpToFirstHomeFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A data folder of the run's own, so the scene's save service never writes the player's saves.
class ScratchDataFolder {
 public:
  ScratchDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorrel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    ::setenv("QUORREL_DATA_DIR", std::string(path_).c_str(), 1);
  }
  ~ScratchDataFolder() {
    ::unsetenv("QUORREL_DATA_DIR");
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// The game scene over the shipped content in a headless UI.
struct Game {
  ScratchDataFolder data;
  Engine engine;
  RecordingRenderer renderer;
  UISystem ui{engine, &renderer};

  // `levels` > 0 makes the first pack that many levels long (its files repeated).
  bool Build(std::size_t levels = 0) {
    if (!data.ok()) return false;
    ::setenv("QUORREL_CONTENT_DIR", std::string(QUORREL_SOURCE_DIR "/content").c_str(), 1);
    Result<GameSceneSetup> setup = LoadGameSceneSetup();
    if (!setup.ok()) return false;
    if (levels > 0) {
      std::vector<TextResourcePtr>& files =
          setup.value().content.game.bundleInfos[0].packInfos[0].levelFiles;
      const std::vector<TextResourcePtr> original = files;
      while (files.size() < levels) files.push_back(original[files.size() % original.size()]);
      files.resize(levels);
      // Finding the first playable level made the records already; make them again for the new
      // files.
      setup.value().content.game.bundleInfos[0].packInfos[0].CreateLevelDatas();
    }
    renderer.recordMeshes = false;
    Scene& scene = engine.LoadEmptyScene("game");
    BuildGameScene(scene, std::move(setup.value()));
    Frames(2);
    return true;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Frame(kDt);
      ui.Render();
    }
  }
  GameManager& game() { return *GameManager::Instance(); }
  ScreenManager& screens() { return *ScreenManager::Instance(); }
  LevelListScreen& levels() {
    return *dynamic_cast<LevelListScreen*>(screens().GetScreenById("pack_levels"));
  }
  void SelectPack(PackInfo& pack) {
    GameEventManager::Instance()->SendEvent(GameEventManager::PackSelectedEventId,
                                            {EventArg(pack)});
  }
};

// Choosing a pack binds its level list: alternately a pack of `levels` levels and another, so
// every choice rebuilds (the pool is warm after the first).
void BM_LevelListBind(benchmark::State& state) {
  Game g;
  if (!g.Build(static_cast<std::size_t>(state.range(0)))) {
    state.SkipWithError("no content");
    return;
  }
  PackInfo& big = *g.game().Pack(0, 0);
  PackInfo& other = *g.game().Pack(0, 1);
  g.SelectPack(big);
  g.screens().Show("pack_levels");
  g.Frames(60);
  const long long before = bench::AllocationCount();
  std::size_t bound = 0;
  for (auto _ : state) {
    g.SelectPack(other);
    g.SelectPack(big);
    bound = g.levels().levelListHandler->BoundCount();
  }
  state.counters["rows_bound"] = static_cast<double>(bound);
  state.counters["rows_made"] = static_cast<double>(g.levels().levelListHandler->RowsMade());
  state.counters["allocs_per_choice"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / 2,
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelListBind)->Arg(30)->Arg(120)->Unit(benchmark::kMicrosecond);

// One frame of the level list scrolling (a wheel step, the frame, the draw), up and down a long
// list, once warm: rows bound as they come into view, none made.
void BM_LevelListScrollFrame(benchmark::State& state) {
  Game g;
  if (!g.Build(static_cast<std::size_t>(state.range(0)))) {
    state.SkipWithError("no content");
    return;
  }
  g.SelectPack(*g.game().Pack(0, 0));
  g.screens().Show("pack_levels");
  g.Frames(60);
  int direction = -1;
  int step = 0;
  auto scroll = [&] {
    g.ui.events().Scroll({360, 600}, {0, static_cast<float>(direction)});
    g.Frames(1);
    if (++step % 40 == 0) direction = -direction;
  };
  for (int i = 0; i < 200; ++i) scroll();  // warm: every row the list will need is made
  const std::size_t made = g.levels().levelListHandler->RowsMade();
  const long long before = bench::AllocationCount();
  for (auto _ : state) scroll();
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["rows_made_while_timed"] =
      static_cast<double>(g.levels().levelListHandler->RowsMade() - made);
  state.counters["rows_bound"] = static_cast<double>(g.levels().levelListHandler->BoundCount());
}
BENCHMARK(BM_LevelListScrollFrame)->Arg(120)->Unit(benchmark::kMicrosecond);

// An idle frame of each screen (Update, layout, the draw into the recording renderer) once its
// transition is over: the mesh rebuilds per frame should be 0.
void BM_IdleFrame(benchmark::State& state) {
  static const char* const kScreens[] = {"main", "bundles", "pack_levels", "game"};
  const std::string id = kScreens[state.range(0)];
  Game g;
  if (!g.Build()) {
    state.SkipWithError("no content");
    return;
  }
  PackInfo& pack = *g.game().Pack(0, 0);
  if (id == "pack_levels") g.SelectPack(pack);
  if (id == "game") {
    g.game().StartLevel(pack, *pack.LevelDatas()[0]);
  } else if (id != "main") {
    g.screens().Show(id);
  }
  g.Frames(120);
  state.SetLabel(id);
  const auto rebuilds = g.ui.stats().meshRebuilds;
  const long long before = bench::AllocationCount();
  for (auto _ : state) g.Frames(1);
  state.counters["rebuilds_per_frame"] =
      benchmark::Counter(static_cast<double>(g.ui.stats().meshRebuilds - rebuilds),
                         benchmark::Counter::kAvgIterations);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["draw_calls"] = static_cast<double>(g.ui.stats().drawCalls);
}
BENCHMARK(BM_IdleFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorrel
