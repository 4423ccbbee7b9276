// `quorrel --level FILE --watch`: the level opens on the board at once, and the board follows the
// file as it changes, keeping the last version that can be played.

#include "app/level_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_scene.h"
#include "engine/scene.h"
#include "game/game_manager.h"
#include "platform/files.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"
#include "ui/screen_manager.h"

namespace quorrel {
namespace {

// Two 2 × 1 rows.
const std::string kTwoRows =
    R"({"timestamp":0,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]},)"
    R"({"bounds":[0,1,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})";
// Three 3 × 1 rows.
const std::string kThreeRows =
    R"({"timestamp":0,"grid_size":3,"polygons":[{"bounds":[0,0,3,1],"triangle_points":[0,0,0,1,3,0,0,1,3,1,3,0]},)"
    R"({"bounds":[0,1,3,1],"triangle_points":[0,0,0,1,3,0,0,1,3,1,3,0]},)"
    R"({"bounds":[0,2,3,1],"triangle_points":[0,0,0,1,3,0,0,1,3,1,3,0]}]})";

// A refusal comes back as an error in the Result, and its text has to carry the file's name. The
// uncut text at the end is the control: it shows that the cut alone caused the refusal.
TEST(LevelPreview, RefusesAFileTheGameCannotPlayNamingIt) {
  testing::TempFolder folder;
  EXPECT_NE(ReadPreviewLevel(folder.File("missing.json")).error().find("missing.json"),
            std::string::npos);
  // The first 40 characters end right after "polygons": with no value following, so the text is
  // not complete JSON.
  ASSERT_TRUE(files::WriteText(folder.File("half.json"), kTwoRows.substr(0, 40)));
  const Result<std::string> half = ReadPreviewLevel(folder.File("half.json"));
  // Only the file name and the fixed wording are matched; the detail after the colon may vary.
  EXPECT_NE(half.error().find("half.json: the game cannot play it: "), std::string::npos)
      << half.error();
  ASSERT_TRUE(files::WriteText(folder.File("good.json"), kTwoRows));
  EXPECT_TRUE(ReadPreviewLevel(folder.File("good.json")).ok());
}

TEST(LevelPreview, OpensTheLevelOnTheBoardAndFollowsTheFile) {
  testing::ScopedDataFolder data;
  testing::TempFolder content;
  testing::UseContentFolder(content.path());
  ASSERT_TRUE(files::CreateFolders(content.File("levels")));
  ASSERT_TRUE(files::WriteText(content.File("levels/a.json"), kTwoRows));
  const std::string path = content.File("designing.json");
  // The same two rows as the ordinary pack's a.json, so the grid size alone cannot tell which of
  // the two levels opened; the id check below does.
  ASSERT_TRUE(files::WriteText(path, kTwoRows));

  Result<GameSceneSetup> setup = MakeGameSceneSetup(
      ParseGameContent(
          R"({"bundles":[{"name":"B","packs":[{"id":"a","folder":"levels","files":["a.json"]}]}]})"),
      "game.json");
  ASSERT_TRUE(setup.ok()) << setup.error();
  // The pack has to join the bundles before the setup is moved into BuildGameScene.
  AddPreviewPack(setup.value().content.game.bundleInfos, path, ReadPreviewLevel(path).value());
  UIScene ui;
  RecordingAudio audio;
  BuildGameScene(ui.scene(), std::move(setup.value()), SceneServices{.audio = &audio});
  ui.scene().CreateObject("level_preview").AddComponent<LevelPreview>(path, true);
  // Nothing is clicked during these steps, so the board has to open without going through the
  // menus.
  ui.Step(30);
  GameManager& game = *GameManager::Instance();
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), "game");
  ASSERT_NE(game.ActiveLevelData(), nullptr);
  EXPECT_EQ(game.ActiveLevelData()->Id(), "level_preview_0");
  EXPECT_EQ(game.ActiveLevelData()->GridSize(), 2);

  // An editor saves a new version: the board follows within a second.
  ASSERT_TRUE(files::WriteText(path, kThreeRows));
  ui.Step(60);
  // The level data is asked for anew after each change, as a reload may replace the object.
  EXPECT_EQ(game.ActiveLevelData()->GridSize(), 3);
  EXPECT_EQ(game.ActiveLevelData()->PolygonDatas().size(), 3u);

  // A version the game cannot play (a save caught half written) leaves the last good one.
  ASSERT_TRUE(files::WriteText(path, kTwoRows.substr(0, 60)));
  ui.Step(60);
  // The cut text still gives a grid size of 2 before it breaks off, so 3 here shows that no part
  // of it was applied.
  EXPECT_EQ(game.ActiveLevelData()->GridSize(), 3);
  EXPECT_EQ(ScreenManager::Instance()->CurrentScreenId(), "game");
  testing::UseContentFolder("");
}

}  // namespace
}  // namespace quorrel
