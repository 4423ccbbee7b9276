#include "app/game_scene.h"

#include <optional>
#include <utility>

#include "ads/engagement/engagement_ui.h"
#include "app/ads_setup.h"
#include "app/online_setup.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/ui_system.h"
#include "game/content_check.h"
#include "game/game_context.h"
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
        const Result<void> playable = CheckPlayable(*levels[l]);
        if (playable) return CatalogueIndex{b, p, l};
        log::Warning(
            Format("[GameScene] Level {0} is skipped: {1}", levels[l]->Id(), playable.error()));
      }
    }
  }
  return std::nullopt;
}

}  // namespace

Result<GameSceneSetup> MakeGameSceneSetup(Result<GameContent> loaded,
                                          const std::string& sourceName) {
  if (!loaded.ok()) return Error{Format("{0}: {1}", sourceName, loaded.error())};
  Result<EngagementSettings> engagement = ReadEngagementSettings(loaded.value().document);
  if (!engagement.ok()) return Error{Format("{0}: {1}", sourceName, engagement.error())};
  GameSceneSetup setup;
  setup.engagement = std::move(engagement).value();
  setup.content = std::move(loaded).value();
  const std::optional<CatalogueIndex> first =
      FindFirstPlayableLevel(setup.content.game.bundleInfos);
  if (!first) return Error{Format("{0}: no level of the catalogue can be played", sourceName)};
  setup.firstLevel = *first;
  return setup;
}

Result<GameSceneSetup> LoadGameSceneSetup(const Folders& folders) {
  Result<GameSceneSetup> setup =
      MakeGameSceneSetup(LoadGameContent(folders.content, "game.json"),
                         resources::PathOf(folders.content, "game.json"));
  if (!setup) return setup;
  setup.value().folders = folders;
  WarnOfBrokenContent(folders.content);
  return setup;
}

void WarnOfBrokenContent(const std::string& contentFolder) {
  // Files the content names but does not hold: a level that would show and not open, a sound
  // that would not play. A level that is there but broken shows as such in its pack's list.
  // A game.json that cannot be read is the loader's to report.
  const Result<ContentCheckReport> checked =
      CheckContentFolder(contentFolder, ContentCheckOptions{false});
  if (!checked) return;
  for (const ContentProblem& problem : checked.value().problems)
    log::Warning("[GameContent] " + problem.ToString());
}

void BuildGameScene(Scene& scene, GameSceneSetup setup, const SceneServices& services) {
  const GameScreenSettings screenSettings = ReadGameScreenSettings(setup.content.document["board"]);
  const JsonNode adsSection = setup.content.document["ads"];
  const CoinFlightSettings coinFlight =
      ReadCoinFlightSettings(setup.content.document["coin_flight"]);
  OnlineBackends* online = services.online;
  GameContext context;
  context.audio = services.audio;
  context.http = services.http;
  context.adService = services.ads;
  context.store = online != nullptr ? online->store.get() : nullptr;
  context.folders = setup.folders;
  GameContext::Install(scene, std::move(context));
  // The services first, in the order they wake up: each restores its save section on waking.
  CreateGameServices(scene, std::move(setup.content));
  // The interface over them: the screens (opening on "main"), the top bar, the popups; then the
  // daily reward, the share and the rating panel on it; then the ad objects.
  GameUi ui = BuildGameUi(scene, screenSettings, coinFlight);
  BuildEngagementUi(scene, ui, setup.engagement, setup.share);
  BuildAdObjects(scene, adsSection);
  // The online services after the ad objects: the remote configuration reports to them.
  if (online != nullptr) {
    CloudServices cloud;
    cloud.store = online->store.get();
    cloud.http = services.http;
    cloud.messaging = online->messaging.get();
    cloud.crashReports = online->crashReports.get();
    cloud.pictures = online->pictures.get();
    BuildOnlineServices(scene, ui, cloud, online->cloud);
  }
}

namespace {

// Parses the level files pack by pack, then loads the piece pictures, one per call.
class GameSceneWarmUp {
 public:
  explicit GameSceneWarmUp(std::shared_ptr<std::optional<GameSceneSetup>> pending)
      : pending_(std::move(pending)) {}

  // Does one unit of work per call and returns whether to call again. Levels come first; pictures
  // start once the bundles are used up.
  bool operator()() {
    if (!pending_->has_value()) return false;  // the scene is built: nothing ahead any more
    GameSceneSetup& setup = **pending_;
    std::vector<BundleInfo>& bundles = setup.content.game.bundleInfos;
    // Loops so that a bundle without packs costs no call: with 2, 0 and 1 packs, the third call
    // steps past the empty bundle and parses the last pack.
    while (bundle_ < bundles.size()) {
      std::vector<PackInfo>& packs = bundles[bundle_].packInfos;
      if (pack_ < packs.size()) {
        // The answer is dropped; the call is made for the parsing it brings about.
        for (const auto& level : packs[pack_++].LevelDatas()) level->IsPlayable();
        return true;
      }
      ++bundle_;
      pack_ = 0;
    }
    // The picture list is read once, after the last pack. If it is empty, the check below ends the
    // work in the same call.
    if (pictures_.empty() && picture_ == 0) {
      pictures_ = ReadGameScreenSettings(setup.content.document["board"]).pictures;
    }
    UISystem* ui = UISystem::TryGet();
    if (ui == nullptr || ui->textures() == nullptr || picture_ >= pictures_.size()) return false;
    ui->textures()->LoadTexture(pictures_[picture_++]);
    // False comes together with the last picture, so three pictures give true, true, false.
    return picture_ < pictures_.size();
  }

 private:
  // Shared by copies of this step, whereas the positions below belong to each copy.
  std::shared_ptr<std::optional<GameSceneSetup>> pending_;
  std::size_t bundle_ = 0;
  std::size_t pack_ = 0;
  std::vector<std::string> pictures_;
  std::size_t picture_ = 0;
};

}  // namespace

WarmUpStep RegisterGameScene(Engine& engine, GameSceneSetup setup, SceneServices services) {
  Share* share = setup.share;
  const Folders folders = setup.folders;
  auto first = std::make_shared<std::optional<GameSceneSetup>>(std::move(setup));
  engine.RegisterScene(kGameSceneName, [first, services, share, folders](Scene& scene) {
    if (first->has_value()) {
      GameSceneSetup taken = std::move(**first);
      first->reset();
      BuildGameScene(scene, std::move(taken), services);
      return;
    }
    Result<GameSceneSetup> again = LoadGameSceneSetup(folders);
    if (!again) {
      log::Error(Format("[App] The game scene cannot be built: {0}", again.error()));
      return;
    }
    again.value().share = share;
    BuildGameScene(scene, std::move(again).value(), services);
  });
  return GameSceneWarmUp(first);
}

}  // namespace quorrel
