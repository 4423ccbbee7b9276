#include "app/game_scene.h"

#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/game_services.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "ui/game_screen.h"
#include "ui/game_screen_view.h"

namespace quorrel {

namespace {

constexpr Color kBackground{0.11f, 0.13f, 0.18f, 1};
constexpr Color kTextColor{0.96f, 0.94f, 0.90f, 1};
// The header above the board, in the top bar's place.
constexpr float kLevelNumberY = 1222;
constexpr float kLevelNumberSize = 36;
constexpr float kPackNameY = 1176;
constexpr float kPackNameSize = 22;
constexpr float kNextLevelPause = 1.0f;

// Until the screens exist the level is the game's first screen, so the back key leaves the game;
// and the popup a completed level asks for is answered with "next_level" after a pause.
class GameSceneControls : public Behaviour {
 public:
  void Update() override {
    if (Engine* engine = Engine::TryGet(); engine != nullptr && engine->input().GetBackKeyDown())
      engine->Quit();
  }
  void AnswerLevelComplete(PopupClosedCallback onClosed) {
    Invoke([onClosed] { onClosed(false, PopupData{std::string("next_level")}); }, kNextLevelPause);
  }
};

std::optional<CatalogueIndex> FindFirstPlayableLevel(std::vector<BundleInfo>& bundles) {
  for (std::size_t b = 0; b < bundles.size(); ++b) {
    for (std::size_t p = 0; p < bundles[b].packInfos.size(); ++p) {
      const LevelDataList& levels = bundles[b].packInfos[p].LevelDatas();
      for (std::size_t l = 0; l < levels.size(); ++l) {
        const std::string why = WhyUnplayable(*levels[l]);
        if (why.empty()) return CatalogueIndex{b, p, l};
        log::Warning(Format("[GameScene] Level {0} is skipped: {1}", levels[l]->Id(), why));
      }
    }
  }
  return std::nullopt;
}

Text& AddLabel(Scene& scene, GameObject& parent, const std::string& name, const std::string& text,
               float fontSize, float y) {
  GameObject& object = scene.CreateObject(name, &parent);
  RectTransform& rect = object.rectTransform();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 0};
  rect.sizeDelta = {-40, fontSize * 1.4f};
  rect.anchoredPosition = {0, y};
  Text& label = object.AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.SetColor(kTextColor);
  label.raycastTarget = false;
  return label;
}

GameObject& AddCanvas(Scene& scene) {
  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<GameSceneControls>();
  GameObject& background = scene.CreateObject("Background", &canvas);
  background.rectTransform().StretchToParent();
  background.AddComponent<Image>().SetColor(kBackground);
  return canvas;
}

// The game screen, set up by "LevelStarted" for every level the game manager starts: the first
// one here, the next ones when a completed level leads on.
void ShowLevel(Scene& scene, GameObject& canvas, GameManager& game, CatalogueIndex where,
               const GameScreenSettings& screenSettings) {
  GameScreen& screen = BuildGameScreen(scene, canvas, screenSettings);
  screen.ShowHintsLeftFrom(game);
  Text& packName = AddLabel(scene, canvas, "PackName", "", kPackNameSize, kPackNameY);
  Text& levelNumber = AddLabel(scene, canvas, "LevelNumber", "", kLevelNumberSize, kLevelNumberY);
  const auto showHeader = [&game, &packName, &levelNumber] {
    if (game.ActivePackInfo() == nullptr || game.ActiveLevelData() == nullptr) return;
    packName.SetText(game.ActivePackInfo()->packName);
    levelNumber.SetText(Format("LEVEL {0}", game.ActiveLevelData()->LevelIndex() + 1));
  };
  if (GameEventManager::Exists()) {
    GameEventManager::Instance()->RegisterEventHandler(
        GameEventManager::LevelStartedEventId,
        [showHeader](const std::string&, const EventData&) { showHeader(); });
  }
  auto* controls = canvas.GetComponent<GameSceneControls>();
  game.showPopupHook = [controls](const std::string& popupId, const PopupData&,
                                  PopupClosedCallback onClosed) {
    if (popupId == "level_complete" && onClosed) controls->AnswerLevelComplete(std::move(onClosed));
  };
  PackInfo& pack = game.bundleInfos[where.bundle].packInfos[where.pack];
  LevelData& level = *pack.LevelDatas()[where.level];
  if (!game.StartLevel(pack, level)) return;
  showHeader();
}

}  // namespace

GameSceneSetupResult MakeGameSceneSetup(GameContentResult loaded, const std::string& sourceName) {
  GameSceneSetupResult result;
  if (!loaded.ok()) {
    result.error = Format("{0}: {1}", sourceName, loaded.error);
    return result;
  }
  result.setup.content = std::move(loaded.content);
  const std::optional<CatalogueIndex> first =
      FindFirstPlayableLevel(result.setup.content.game.bundleInfos);
  if (!first) {
    result.error = Format("{0}: no level of the catalogue can be played", sourceName);
    return result;
  }
  result.setup.firstLevel = *first;
  return result;
}

GameSceneSetupResult LoadGameSceneSetup() {
  return MakeGameSceneSetup(LoadGameContent("game.json"), resources::PathOf("game.json"));
}

void BuildGameScene(Scene& scene, GameSceneSetup setup, Audio* audio) {
  const GameScreenSettings screenSettings = ReadGameScreenSettings(setup.content.document["board"]);
  // The services first, in the order they wake up: each restores its save section on waking.
  const GameServices services = CreateGameServices(scene, std::move(setup.content), audio);
  GameObject& canvas = AddCanvas(scene);
  ShowLevel(scene, canvas, *services.gameManager, setup.firstLevel, screenSettings);
}

void RegisterGameScene(Engine& engine, GameSceneSetup setup, Audio* audio) {
  auto first = std::make_shared<std::optional<GameSceneSetup>>(std::move(setup));
  engine.RegisterScene(kGameSceneName, [first, audio](Scene& scene) {
    if (first->has_value()) {
      GameSceneSetup taken = std::move(**first);
      first->reset();
      BuildGameScene(scene, std::move(taken), audio);
      return;
    }
    GameSceneSetupResult again = LoadGameSceneSetup();
    if (!again.ok()) {
      log::Error(Format("[App] The game scene cannot be built: {0}", again.error));
      return;
    }
    BuildGameScene(scene, std::move(again.setup), audio);
  });
}

}  // namespace quorrel
