/*
 * Supplies the game tests with an engine, a small catalogue of generated level texts and a scene
 * wired to record what the game shows. The constructor fills the texts once, and NewScene turns
 * them into packs, builds the services and routes text, screen and popup calls into the fixture's
 * fields. NewScene has to run before PlaceAllPieces, which works on the active level of the
 * scene's manager.
 */
#include "tests/game/game_fixture.h"

#include "platform/files.h"

namespace quorrel::testing {
namespace {

// Hands the store's address out before ownership moves into the options, so tests can still read
// its counts. The fixed seed makes random draws repeatable.
EngineOptions Options(CountingPrefs** out) {
  auto prefs = std::make_unique<CountingPrefs>();
  *out = prefs.get();
  EngineOptions options;
  options.prefs = std::move(prefs);
  options.randomSeed = 12345;
  return options;
}

}  // namespace

std::string LevelText(const std::string& timestamp, int gridSize,
                      const std::vector<Piece>& pieces) {
  std::string polygons;
  for (const Piece& p : pieces) {
    if (!polygons.empty()) polygons += ",";
    const std::string x = std::to_string(p.x), y = std::to_string(p.y);
    const std::string w = std::to_string(p.w), h = std::to_string(p.h);
    // Points are relative to the piece's own corner, so x and y appear in the bounds only. A 2 by
    // 1 piece gives (0,0) (0,1) (2,0) and (0,1) (2,1) (2,0).
    polygons += R"({"bounds":[)" + x + "," + y + "," + w + "," + h +
                R"(],"triangle_points":[0,0,0,)" + h + "," + w + ",0,0," + h + "," + w + "," + h +
                "," + w + ",0]}";
  }
  return R"({"timestamp":")" + timestamp + R"(","grid_size":)" + std::to_string(gridSize) +
         R"(,"polygons":[)" + polygons + "]}";
}

// Members initialise in declaration order, prefs before engine, so the pointer that Options writes
// is not reset to null afterwards.
GameFixture::GameFixture() : prefs(nullptr), engine(Options(&prefs)) {
  const std::string strips = LevelText("t-strips", 2, {{0, 0, 2, 1}, {0, 1, 2, 1}});
  const std::string columns = LevelText("t-columns", 3, {{0, 0, 1, 3}, {1, 0, 1, 3}, {2, 0, 1, 3}});
  levels.texts["free"] = {strips, columns, strips};
  levels.texts["coin_pack"] = {strips};
  levels.texts["star_pack"] = {strips};
  // Not JSON; no board; a bar lying across a square, which the level check refuses.
  levels.texts["broken"] = {"{\"timestamp\":", LevelText("t-zero", 0, {{0, 0, 1, 1}}),
                            LevelText("t-cross", 2, {{0, 0, 2, 2}, {0, 0, 2, 1}})};
  audio.SetClipLength("sounds/level_completed.wav", 2.0);
}

GameManager& GameFixture::NewScene(bool restart) {
  // Unloading comes before the removal, so nothing the old scene writes on its way out can survive
  // into a fresh run. Preferences are kept in both cases.
  engine.UnloadScene();
  if (!restart) files::Remove(files::JoinPath(files::DataFolder(), "save.txt"));

  GameContent content;
  BundleInfo bundle;
  bundle.bundleName = "Test bundle";
  const std::vector<std::pair<std::string, std::pair<PackUnlockType, int>>> packs = {
      {"free", {PackUnlockType::None, 0}},
      {"coin_pack", {PackUnlockType::Coins, 30}},
      {"star_pack", {PackUnlockType::Stars, 5}},
      {"broken", {PackUnlockType::None, 0}},
  };
  for (const auto& [id, unlock] : packs) {
    PackInfo pack;
    pack.packId = id;
    pack.packName = id;
    pack.unlockType = unlock.first;
    pack.unlockAmount = unlock.second;
    const auto& texts = levels.texts[id];
    for (std::size_t i = 0; i < texts.size(); ++i) {
      pack.levelFiles.push_back(MakeTextResource(id + "/" + std::to_string(i), texts[i]));
    }
    bundle.packInfos.push_back(std::move(pack));
  }
  content.game.bundleInfos.push_back(std::move(bundle));
  content.game.numLevelsBetweenAds = 3;
  // Runs after the defaults so a test can override them, but the hint text callback is assigned
  // later and replaces one set here.
  if (configure) configure(content.game);

  content.currencies.resize(2);
  content.currencies[0].id = "coins";
  content.currencies[0].settings.currencyText = [this](const std::string& text) {
    coinsText = text;
  };
  content.currencies[1].id = "stars";
  content.currencies[1].settings.autoUpdateCurrencyText = true;
  content.sounds = {
      {"level-completed", "sounds/level_completed.wav", SoundType::SoundEffect, false, 1.0f}};

  content.game.totalHintAmt = [this](const std::string& text) { hintText = text; };
  Scene& scene = engine.LoadEmptyScene("game");
  services = CreateGameServices(scene, std::move(content), &audio);
  GameManager& manager = *services.gameManager;
  // The scene's bindings: text controls, screens and popups.
  manager.SetScreenCalls(
      [this](const std::string& id) { screens.push_back(id); },
      [this] { screens.push_back("<back>"); },
      [this](const std::string& id) { screens.push_back("<back to " + id + ">"); });
  manager.SetPopupCall(
      [this](const std::string& id, const PopupData& popupData, PopupClosedCallback onClosed) {
        // The close callback is kept uncalled, so a test decides when and how the popup closes.
        popups.push_back({id, popupData, std::move(onClosed)});
      });
  return manager;
}

// Needs an active level. Placing the last piece starts completion, which then needs engine frames
// to finish.
void GameFixture::PlaceAllPieces() {
  LevelData& level = *game().ActiveLevelData();
  const auto& pieces = level.PolygonDatas();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    game().PolygonPlacedOnBoard(static_cast<std::int32_t>(i), pieces[i].gridBounds.position());
  }
}

}  // namespace quorrel::testing
