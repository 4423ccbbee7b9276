/*
 * Registers a scene that shows the title, a motif of cut pieces and a progress bar while the next
 * scene is awaited. A driver object carries Loading, which is given the bar and the next scene's
 * name, and, if a step was passed in, WarmUp, which calls that step once per update.
 */
#include "app/loading_scene.h"

#include <utility>

#include "ads/engagement/loading.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rounded_rect.h"
#include "ui/ui_kit.h"
#include "widgets/progress_bar.h"

namespace quorrel {

namespace {

// Runs the warm-up one step per frame until it has nothing left.
class WarmUp : public Behaviour {
 public:
  explicit WarmUp(WarmUpStep step) : step_(std::move(step)) {}
  void Update() override {
    // A step that returns false is dropped at once, so it is not called again and whatever it
    // captured is released.
    if (step_ && !step_()) step_ = nullptr;
    if (step_) Engine::Get().WakeWithin(0);
  }

 private:
  WarmUpStep step_;
};

void BuildLoadingScene(Scene& scene, const std::string& nextSceneName, WarmUpStep warmUp) {
  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  kit::Background(canvas);

  // The game's motif, small: a square cut into pieces.
  GameObject& motif = kit::Child(canvas, "motif", {0, 210}, {160, 160});
  struct Piece {
    Rect r;
    int colour;
  };
  // The five cuts fill the 160 by 160 square exactly: 6204 + 6996 + 5076 + 1600 + 5724 = 25600.
  // Resizing one means adjusting its neighbours.
  const Piece pieces[] = {{{0, 0, 94, 66}, 1},
                          {{94, 0, 66, 106}, 3},
                          {{0, 66, 54, 94}, 5},
                          {{54, 66, 40, 40}, 6},
                          {{54, 106, 106, 54}, 2}};
  for (const Piece& p : pieces) {
    GameObject& tile = scene.CreateObject("motif_piece", &motif);
    // Each piece is inset by 3 on every side, which leaves gaps of 6: the first ends at x = 91 and
    // its right neighbour starts at 97.
    kit::Place(tile, {0, 0}, {0, 0}, {0, 0}, {p.r.x + 3, p.r.y + 3},
               {p.r.width - 6, p.r.height - 6});
    RoundedRect& shape = tile.AddComponent<RoundedRect>();
    shape.SetRadius(8);
    shape.SetColor(palette::kAccents[p.colour]);
    shape.raycastTarget = false;
  }
  Text& title = kit::Label(canvas, "title", "Quorrel", 72, FontFace::SemiBold);
  title.rectTransform().anchoredPosition = {0, 40};
  title.rectTransform().sizeDelta = {600, 90};

  GameObject& barObject = kit::Child(canvas, "loading_bar", {0, -90}, {440, 12});
  ProgressBar& bar = ProgressBar::Create(barObject, palette::kOutline, palette::kSuccess);
  Text& caption = kit::Label(canvas, "loading_caption", "Loading", palette::kCaptionSize,
                             FontFace::Regular, palette::kMutedText);
  caption.rectTransform().anchoredPosition = {0, -130};
  caption.rectTransform().sizeDelta = {440, 26};

  GameObject& driver = scene.CreateObject("Loading");
  Loading& loading = driver.AddComponent<Loading>();
  loading.nextSceneName = nextSceneName;
  loading._loading = &bar;
  if (warmUp) driver.AddComponent<WarmUp>(std::move(warmUp));
}

}  // namespace

void RegisterLoadingScene(Engine& engine, std::string nextSceneName, WarmUpStep warmUp) {
  engine.RegisterScene(kLoadingSceneName,
                       [next = std::move(nextSceneName), warmUp = std::move(warmUp)](Scene& scene) {
                         // Both captures are const here, so each build copies them and a second
                         // loading of the scene still has a step to run.
                         BuildLoadingScene(scene, next, warmUp);
                       });
}

}  // namespace quorrel
