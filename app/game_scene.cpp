#include "app/game_scene.h"

#include <optional>
#include <utility>

#include "app/ads_setup.h"
#include "app/online_setup.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "game/game_manager.h"
#include "game/game_services.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "ui/game_screen_view.h"
#include "ui/game_ui.h"

namespace quorrel {

namespace {

std::optional<CatalogueIndex> FindFirstPlayableLevel(std::vector<BundleInfo>& bundles) {
  for (std::size_t b = 0; b < bundles.size(); ++b) {
    for (std::size_t p = 0; p < bundles[b].packInfos.size(); ++p) {
      const LevelDataList& levels = bundles[b].packInfos[p].LevelDatas();
      for (std::size_t l = 0; l < levels.size(); ++l) {
        if (levels[l]->IsPlayable()) return CatalogueIndex{b, p, l};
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

void BuildGameScene(Scene& scene, GameSceneSetup setup, Audio* audio, HttpClient* http,
                    OnlineBackends* online) {
  const GameScreenSettings screenSettings = ReadGameScreenSettings(setup.content.document["board"]);
  const JsonNode adsSection = setup.content.document["ads"];
  const CoinFlightSettings coinFlight =
      ReadCoinFlightSettings(setup.content.document["coin_flight"]);
  // The services first, in the order they wake up: each restores its save section on waking.
  GameServices services = CreateGameServices(scene, std::move(setup.content), audio);
  if (services.gameManager != nullptr) services.gameManager->http = http;
  // The interface over them: the screens (opening on "main"), the top bar, the popups.
  const GameUi ui = BuildGameUi(scene, screenSettings, coinFlight);
  BuildAdObjects(scene, adsSection);
  // The online services after the ad objects: the remote configuration reports to them.
  if (online != nullptr) {
    CloudServices cloud;
    cloud.store = online->store.get();
    cloud.http = http;
    cloud.messaging = online->messaging.get();
    cloud.crashReports = online->crashReports.get();
    BuildOnlineServices(scene, ui, cloud, online->cloud);
  }
}

void RegisterGameScene(Engine& engine, GameSceneSetup setup, Audio* audio, HttpClient* http,
                       OnlineBackends* online) {
  auto first = std::make_shared<std::optional<GameSceneSetup>>(std::move(setup));
  engine.RegisterScene(kGameSceneName, [first, audio, http, online](Scene& scene) {
    if (first->has_value()) {
      GameSceneSetup taken = std::move(**first);
      first->reset();
      BuildGameScene(scene, std::move(taken), audio, http, online);
      return;
    }
    GameSceneSetupResult again = LoadGameSceneSetup();
    if (!again.ok()) {
      log::Error(Format("[App] The game scene cannot be built: {0}", again.error));
      return;
    }
    BuildGameScene(scene, std::move(again.setup), audio, http, online);
  });
}

}  // namespace quorrel
