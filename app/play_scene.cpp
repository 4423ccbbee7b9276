/*
 * Builds a playable scene from the loaded content: the services first, then a canvas with a
 * background and the game screen, and a level last. The game manager asks for popups through a
 * hook, which passes the callback of a completed level to a behaviour on the canvas, and that
 * answers it after a pause. The hook is set before the level starts, so no completion can come
 * without it. When the content does not load, the scene gets no objects at all.
 */
#include "app/play_scene.h"

#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/game_content.h"
#include "game/game_services.h"
#include "platform/log.h"
#include "ui/game_screen.h"
#include "ui/game_screen_view.h"

namespace quorrel {

namespace {

const Color kBackground = Color::FromHex("#161A26");
constexpr float kNextLevelPause = 1.0f;

// Escape leaves the game from its only screen; the popup a completed level asks for is answered
// with "next_level" after a pause.
class PlayControls : public Behaviour {
 public:
  void Update() override {
    if (Engine* engine = Engine::TryGet(); engine != nullptr && engine->input().GetBackKeyDown())
      engine->Quit();
  }
  // The delayed call keeps its own copy of the callback, since it runs after this method has
  // returned.
  void AnswerPopup(PopupClosedCallback onClosed) {
    Invoke([onClosed] { onClosed(false, PopupData{std::string("next_level")}); }, kNextLevelPause);
  }
};

// The first level, in catalogue order, that is open and not completed; the very last level
// when every one is done.
bool StartFirstOpenLevel(GameManager& game) {
  // The last open level met so far and its pack, always set together: the fallback when the loop
  // starts nothing.
  PackInfo* lastPack = nullptr;
  LevelData* lastLevel = nullptr;
  for (BundleInfo& bundle : game.BundleInfos()) {
    for (PackInfo& pack : bundle.packInfos) {
      if (game.IsPackLocked(pack)) continue;
      for (const auto& level : pack.LevelDatas()) {
        // The first locked level ends its pack, so levels after it are not looked at; a locked
        // pack is only skipped.
        if (game.IsLevelLocked(*level)) break;
        lastPack = &pack;
        lastLevel = level.get();
        // A level that StartLevel refuses does not end the search. With levels 1 and 2 completed
        // and 3 open, the loop passes the first two and tries 3.
        if (!game.IsLevelCompleted(*level) && game.StartLevel(pack, *level)) return true;
      }
    }
  }
  return lastLevel != nullptr && game.StartLevel(*lastPack, *lastLevel);
}

}  // namespace

void BuildPlayScene(Scene& scene) {
  GameContentResult content = LoadGameContent();
  if (!content.ok()) {
    log::Error("[App] " + content.error);
    return;
  }
  // Must be read before the content is moved into the services below.
  const GameScreenSettings screenSettings =
      ReadGameScreenSettings(content.content.document["board"]);
  const GameServices services = CreateGameServices(scene, std::move(content.content));

  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  PlayControls& controls = canvas.AddComponent<PlayControls>();
  GameObject& background = scene.CreateObject("Background", &canvas);
  background.rectTransform().StretchToParent();
  background.AddComponent<Image>().SetColor(kBackground);
  background.GetComponent<Image>()->raycastTarget = false;

  GameScreen& screen = BuildGameScreen(scene, canvas, screenSettings);
  GameManager& game = *services.gameManager;
  screen.ShowHintsLeftFrom(game);
  game.showPopupHook = [&controls](const std::string& popupId, const PopupData&,
                                   PopupClosedCallback onClosed) {
    // Other popup ids, and requests without a callback, get no answer here.
    if (popupId == "level_complete" && onClosed) controls.AnswerPopup(std::move(onClosed));
  };
  if (!StartFirstOpenLevel(game)) log::Error("[App] There is no level to play");
}

}  // namespace quorrel
