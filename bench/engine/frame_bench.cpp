// The cost of one frame of the game screen's board: 40 piece images (with drop shadows) over a
// board with its grid lines, in a tray and on the board. Each frame runs the engine's update,
// the UI layout pass and the draw submission to a renderer that records nothing.
// Counters: meshRebuildsPerFrame (0 when idle: idle frames must rebuild no mesh) and drawCalls.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/grid_image.h"
#include "board/polygon_image.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "engine/ui/ui_system.h"
#include "platform/renderer.h"

namespace quorrel {
namespace {

constexpr int kPieces = 40;
constexpr float kDt = 1.0f / 60;

struct BoardScene {
  Engine engine;
  RecordingRenderer renderer;
  UISystem ui{engine, &renderer};
  std::vector<PolygonData> pieces;
  std::vector<GameObject*> images;

  BoardScene() {
    renderer.recordMeshes = false;
    Scene& scene = engine.LoadEmptyScene("game");
    GameObject& area = scene.CreateObject("GameArea");
    area.rectTransform().StretchToParent();
    area.AddComponent<Image>().SetColor({0, 0, 0, 0});
    GameObject& board = scene.CreateObject("board", &area);
    board.rectTransform().anchoredPosition = {0, 200};
    board.rectTransform().sizeDelta = {700, 700};
    board.AddComponent<Image>();
    GameObject& placed = scene.CreateObject("placed_polygons_container", &board);
    placed.rectTransform().StretchToParent();
    placed.AddComponent<GridImage>().GridSize(10);
    GameObject& tray = scene.CreateObject("polygon_container", &area);
    tray.rectTransform().anchoredPosition = {0, -400};
    tray.rectTransform().sizeDelta = {700, 400};
    auto& grid = tray.AddComponent<GridLayoutGroup>();
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 8;
    grid.cellSize = {80, 80};

    const TextureHandle picture = renderer.LoadTexture("piece_picture.png");
    pieces.resize(kPieces);
    for (int i = 0; i < kPieces; ++i) {
      // A two-by-two cell piece of four triangles.
      pieces[i].gridBounds = {static_cast<float>(i % 5 * 2), static_cast<float>(i / 5 % 5 * 2), 2,
                              2};
      pieces[i].triangles = {
          TriangleData({0, 0}, {2, 0}, {1, 1}), TriangleData({2, 0}, {2, 2}, {1, 1}),
          TriangleData({2, 2}, {0, 2}, {1, 1}), TriangleData({0, 2}, {0, 0}, {1, 1})};
      GameObject* parent = &placed;
      if (i % 2 == 1) parent = &scene.CreateObject("polygon_marker", &tray);
      GameObject& piece = scene.CreateObject("polygon_image", parent);
      auto& image = piece.AddComponent<PolygonImage>();
      image.SetTexture(picture);
      image.Setup(&pieces[i], 70, 700);
      piece.AddComponent<Shadow>();
      images.push_back(&piece);
    }
    Frame();  // the first build of every mesh
  }

  void Frame() {
    engine.Frame(kDt);
    ui.Render();
  }
};

void Report(benchmark::State& state, BoardScene& s, std::int64_t rebuildsBefore) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["meshRebuildsPerFrame"] =
      static_cast<double>(s.ui.stats().meshRebuilds - rebuildsBefore) / frames;
  state.counters["drawCalls"] = s.ui.stats().drawCalls;
  state.counters["vertices"] = static_cast<double>(s.renderer.vertexCount());
}

void BM_BoardFrameIdle(benchmark::State& state) {
  BoardScene s;
  const auto before = s.ui.stats().meshRebuilds;
  for (auto _ : state) s.Frame();
  Report(state, s, before);
}
BENCHMARK(BM_BoardFrameIdle);

// One piece follows the pointer: it moves every frame, which transforms its mesh but rebuilds
// nothing.
void BM_BoardFrameDragging(benchmark::State& state) {
  BoardScene s;
  GameObject& dragged = *s.images.front();
  const auto before = s.ui.stats().meshRebuilds;
  float x = 0;
  for (auto _ : state) {
    x = x > 300 ? -300 : x + 3;
    dragged.rectTransform().anchoredPosition = {x, 100};
    s.Frame();
  }
  Report(state, s, before);
}
BENCHMARK(BM_BoardFrameDragging);

// The ghost of the dragged piece changes alpha every frame (a recolour rebuilds that one mesh).
void BM_BoardFrameGhostFading(benchmark::State& state) {
  BoardScene s;
  auto* ghost = s.images.back()->GetComponent<PolygonImage>();
  const auto before = s.ui.stats().meshRebuilds;
  float a = 0;
  for (auto _ : state) {
    a = a >= 1 ? 0 : a + 0.01f;
    ghost->SetColor({1, 1, 1, a});
    s.Frame();
  }
  Report(state, s, before);
}
BENCHMARK(BM_BoardFrameGhostFading);

}  // namespace
}  // namespace quorrel
