// The game scene stepped headless: it opens on the home screen, the game screen shows the board of
// the started level drawn from its saved state (placed pieces, the tray, pulsing hints), and the
// services are wired together.

#include "app/game_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "framework/currency_manager.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "platform/files.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"
#include "ui/screen_manager.h"

namespace quorrel {
namespace {

// A 4 × 4 board of six pieces.
const std::string kSixPieces =
    R"({"timestamp":"7","grid_size":4,"polygons":[)"
    R"({"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,2,0,0,2,2,2,0]},)"
    R"({"bounds":[2,0,2,1],"triangle_points":[0,0,0,1,2,1,0,0,2,1,2,0]},)"
    R"({"bounds":[2,1,2,2],"triangle_points":[0,0,0,2,2,2]},)"
    R"({"bounds":[2,1,2,2],"triangle_points":[0,0,2,2,2,0]},)"
    R"({"bounds":[0,2,2,2],"triangle_points":[0,0,0,2,2,2,0,0,2,2,2,0]},)"
    R"({"bounds":[2,3,2,1],"triangle_points":[0,0,0,1,2,1,0,0,2,1,2,0]}]})";

// Makes a temporary folder the content folder for as long as the object lives, so a test has to
// create it before building a setup that reads level files.
class ContentFolder {
 public:
  ContentFolder() { testing::UseContentFolder(folder_.path()); }
  // The destructor body runs before folder_ is destroyed, so the content folder is switched away
  // while the temporary one is still held.
  ~ContentFolder() { testing::UseContentFolder(""); }
  // The name is relative to the content folder, and only its "levels" subfolder is created here. A
  // failed ASSERT leaves just this helper: the failure is recorded, but the calling test runs on.
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(files::CreateFolders(files::JoinPath(folder_.path(), "levels")));
    ASSERT_TRUE(files::WriteText(folder_.File(name), text));
  }

 private:
  testing::TempFolder folder_;
};

// Piece `index` of the level the game screen's board shows.
const PolygonImage* Piece(Scene& scene, int index) {
  const GameArea* area = scene.FindObjectOfType<GameArea>();
  // Null means either that no game area was found or that the index is past the last piece, so a
  // test can ask for a piece before any board exists. The index must not be negative.
  if (area == nullptr || index >= area->pieces().count()) return nullptr;
  return area->pieces().at(index).polygonImage;
}

TEST(GameScene, OpensOnTheHomeScreenAndShowsTheBoardOfTheLevelTheGameManagerStarts) {
  testing::ScopedDataFolder data;
  ContentFolder content;
  content.Write("levels/broken.json", "{not a level");
  // Sound JSON, but a bar lies across a square: the game skips it as it skips the broken one.
  content.Write(
      "levels/cross.json",
      R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,0,0,2,2,2,2,0]},)"
      R"({"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})");
  // The only playable level of the three files.
  content.Write("levels/six.json", kSixPieces);
  // The first pack lists nothing playable and the second starts with a broken file, so the search
  // for a first level has to pass over a whole pack and then over a single file.
  Result<GameSceneSetup> setup =
      MakeGameSceneSetup(ParseGameContent(R"({"bundles":[{"name":"B","packs":[
          {"id":"empty_first","name":"Nothing","files":["broken.json","cross.json"],"folder":"levels"},
          {"id":"second","name":"Second Pack","folder":"levels","files":["broken.json","six.json"]}]}]})"),
                         "game.json");
  ASSERT_TRUE(setup.ok()) << setup.error();
  // Positions count from zero and skipped files keep theirs: pack 0 has no playable level, and in
  // pack 1 broken.json holds position 0, which leaves six.json at 1.
  EXPECT_EQ(setup.value().firstLevel.pack, 1u);
  EXPECT_EQ(setup.value().firstLevel.level, 1u);
  // Copied out now, because the setup is moved into the scene below and must not be read after
  // that.
  const CatalogueIndex first = setup.value().firstLevel;

  UIScene ui;
  RecordingAudio audio;
  BuildGameScene(ui.scene(), std::move(setup.value()), SceneServices{.audio = &audio});
  ui.Step(2);
  ASSERT_NE(ScreenManager::Instance(), nullptr);
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), "main");
  EXPECT_EQ(Piece(ui.scene(), 0), nullptr) << "no board before a level starts";

  // The level started through the game manager opens the game screen with its board.
  GameManager* game = GameManager::Instance();
  // Stops the test here, as the lines below dereference the pointer.
  ASSERT_NE(game, nullptr);
  PackInfo& pack = *game->Pack(first.bundle, first.pack);
  // The same position indexes LevelDatas, so entry 1 is six.json even though entry 0 can't be
  // played.
  ASSERT_TRUE(game->StartLevel(pack, *pack.LevelDatas()[first.level]));
  ui.Step(30);
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), "game");
  // The id joins the pack's id and the zero-based position, "second" and 1, whereas the header
  // checked below counts from one and reads LEVEL 2 for the same level.
  EXPECT_EQ(game->ActiveLevelData()->Id(), "second_1");
  for (int i = 0; i < 6; ++i) EXPECT_NE(Piece(ui.scene(), i), nullptr) << i;
  EXPECT_EQ(ui.scene().Find("Canvas/top_bar/header")->GetComponent<Text>()->text(), "LEVEL 2");
  EXPECT_NE(SaveManager::Instance(), nullptr);
  EXPECT_NE(CurrencyManager::Instance(), nullptr);
  EXPECT_NE(GameEventManager::Instance(), nullptr);
  // Comparing addresses shows that the sound manager uses the very audio object passed in
  // SceneServices, not another one.
  EXPECT_EQ(SoundManager::Instance()->audio(), &audio);
}

// Both refusals come back as an error from MakeGameSceneSetup, so no scene is built. The catalogue
// is given as text, and "/x/game.json" serves only as the name put before the message.
TEST(GameScene, ACatalogueWithoutAPlayableLevelIsRefusedNamingTheFile) {
  ContentFolder content;
  content.Write("levels/broken.json", "[]");
  const Result<GameSceneSetup> setup = MakeGameSceneSetup(
      ParseGameContent(
          R"({"bundles":[{"packs":[{"id":"p","folder":"levels","files":["broken.json"]}]}]})"),
      "/x/game.json");
  EXPECT_EQ(setup.error(), "/x/game.json: no level of the catalogue can be played");
  // Here the catalogue itself doesn't parse, and the setup passes that error on behind the given
  // path. That is why the expected text names game.json twice.
  const Result<GameSceneSetup> broken =
      MakeGameSceneSetup(ParseGameContent("{\"bundles\": [}"), "/x/game.json");
  // Only the beginning is compared, which leaves the details after it free to change.
  EXPECT_TRUE(broken.error().starts_with("/x/game.json: game.json is not valid JSON"))
      << broken.error();
}

}  // namespace
}  // namespace quorrel
