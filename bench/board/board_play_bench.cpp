// The board at play on a 14-piece shipped level, through the game screen in a headless UI with
// the recording renderer: a drag event (the pointer move, the placement check, the frame's UI
// work and drawing), an idle frame, and SetupLevel when the pool of piece images is warm.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/board/allocation_counter.h"
#include "board/game_area.h"
#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "platform/json.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"
#include "ui/game_screen.h"
#include "ui/game_screen_view.h"

namespace quorrel {
namespace {

constexpr float kDt = 1.0f / 60;

// The first level of the shipped pack with 14 pieces.
std::unique_ptr<LevelData> FourteenPieceLevel() {
  ::setenv("QUORREL_CONTENT_DIR", std::string(QUORREL_SOURCE_DIR "/content").c_str(), 1);
  const JsonNode index =
      ParseJson(resources::ReadText(resources::ContentFolder(), "levels/packs.json").ValueOr(""))
          .ValueOr({});
  for (const JsonNode& pack : index["packs"].Elements()) {
    if (pack["min_shapes"].AsInt() != 14) continue;
    auto level = std::make_unique<LevelData>(
        MakeContentResource(resources::ContentFolder(),
                            pack["folder"].AsText() + "/" + pack["files"][std::size_t{0}].AsText()),
        pack["id"].AsText(), 0);
    if (level->IsPlayable() && level->PolygonDatas().size() == 14) return level;
  }
  return nullptr;
}

struct Play {
  Engine engine;
  RecordingRenderer renderer;
  UISystem ui{engine, &renderer};
  std::unique_ptr<LevelData> level = FourteenPieceLevel();
  std::unique_ptr<LevelSaveData> save;
  GameArea* area = nullptr;

  bool Build() {
    if (level == nullptr) return false;
    Scene& scene = engine.LoadEmptyScene("bench");
    GameObject& canvas = scene.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    area = BuildGameScreen(scene, canvas).gameArea;
    save = std::make_unique<LevelSaveData>(*level);
    // Half the pieces at their places, so the check has placed pieces to test against.
    for (std::int32_t i = 0; i < 7; ++i)
      save->placedPositions[i] = level->PolygonDatas()[i].gridBounds.position();
    area->SetupLevel(*level, *save);
    Frame();
    return true;
  }
  void Frame() {
    engine.Frame(kDt);
    ui.Render();
  }
  Vector2 SlotCentre(int i) { return area->pieces().at(i).polygonContainerMarker->position(); }
};

void BM_DragEvent(benchmark::State& state) {
  Play play;
  if (!play.Build()) {
    state.SkipWithError("no 14-piece level in content/levels");
    return;
  }
  const Vector2 from = play.SlotCentre(10);
  play.ui.events().PointerDown(-1, from);
  play.ui.events().PointerMove(-1, from + Vector2(0, 40));
  const Rect board = play.area->boardContainer()->rect();
  const Vector2 centre = play.area->boardContainer()->position();
  // Back and forth over the board, a few units a step, as a finger moves.
  float t = 0;
  for (auto _ : state) {
    t += 0.013f;
    if (t > 1) t -= 1;
    const Vector2 at =
        centre + Vector2((t - 0.5f) * board.width * 0.8f, (0.5f - t) * board.height * 0.6f);
    play.ui.events().PointerMove(-1, at);
    play.Frame();
  }
  state.counters["pieces"] = static_cast<double>(play.area->pieces().count());
}

void BM_IdleFrame(benchmark::State& state) {
  Play play;
  if (!play.Build()) {
    state.SkipWithError("no 14-piece level in content/levels");
    return;
  }
  play.Frame();
  const auto before = play.ui.stats().meshRebuilds;
  std::int64_t frames = 0;
  for (auto _ : state) {
    play.Frame();
    ++frames;
  }
  state.counters["mesh_rebuilds_per_frame"] =
      static_cast<double>(play.ui.stats().meshRebuilds - before) / static_cast<double>(frames);
}

void BM_SetupLevelWarmPool(benchmark::State& state) {
  Play play;
  if (!play.Build()) {
    state.SkipWithError("no 14-piece level in content/levels");
    return;
  }
  play.area->SetupLevel(*play.level, *play.save);  // the pool now holds every image it needs
  play.Frame();
  const std::size_t images = play.area->polygonImagePool()->poolObjects().size();
  long long allocations = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    const long long before = bench::AllocationCount();
    play.area->SetupLevel(*play.level, *play.save);
    allocations += bench::AllocationCount() - before;
    ++runs;
    state.PauseTiming();
    play.Frame();  // the old slots are freed at the end of the frame, as in the game
    state.ResumeTiming();
  }
  state.counters["allocations_per_setup"] =
      static_cast<double>(allocations) / static_cast<double>(runs);
  state.counters["new_piece_images"] =
      static_cast<double>(play.area->polygonImagePool()->poolObjects().size() - images);
}

BENCHMARK(BM_DragEvent)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdleFrame)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SetupLevelWarmPool)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quorrel
