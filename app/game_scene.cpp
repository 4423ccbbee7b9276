#include "app/game_scene.h"

#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/scene.h"
#include "game/game_manager.h"
#include "game/game_services.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "ui/game_screen_view.h"
#include "ui/game_ui.h"

namespace quorrel {

namespace {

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
  CreateGameServices(scene, std::move(setup.content), audio);
  // The interface over them: the screens (opening on "main"), the top bar, the popups.
  BuildGameUi(scene, screenSettings);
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
