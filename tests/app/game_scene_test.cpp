// The game scene stepped headless: which level it shows, the board drawn from the saved level
// state (placed pieces, the tray, pulsing hints), and the services it wires together.

#include "app/game_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "app/board_view.h"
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

class ContentFolder {
 public:
  ContentFolder() { resources::SetContentFolder(folder_.path()); }
  ~ContentFolder() { resources::SetContentFolder(""); }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(files::CreateFolders(files::JoinPath(folder_.path(), "levels")));
    ASSERT_TRUE(files::WriteText(folder_.File(name), text));
  }

 private:
  testing::TempFolder folder_;
};

const PolygonImage* Piece(Scene& scene, int index) {
  const GameObject* object = scene.Find("Canvas/Board/Piece " + std::to_string(index));
  return object != nullptr ? object->GetComponent<PolygonImage>() : nullptr;
}

TEST(GameScene, ShowsTheFirstPlayableLevelWithItsPackAndNumberAndWiresTheServices) {
  testing::ScopedDataFolder data;
  ContentFolder content;
  content.Write("levels/broken.json", "{not a level");
  content.Write("levels/six.json", kSixPieces);
  GameSceneSetupResult setup =
      MakeGameSceneSetup(ParseGameContent(R"({"bundles":[{"name":"B","packs":[
          {"id":"empty_first","name":"Nothing","files":["broken.json"],"folder":"levels"},
          {"id":"second","name":"Second Pack","folder":"levels","files":["broken.json","six.json"]}]}]})"),
                         "game.json");
  ASSERT_TRUE(setup.ok()) << setup.error;
  EXPECT_EQ(setup.setup.firstLevel.pack, 1u);
  EXPECT_EQ(setup.setup.firstLevel.level, 1u);

  UIScene ui;
  RecordingAudio audio;
  BuildGameScene(ui.scene(), std::move(setup.setup), &audio);
  ui.Step(2);
  EXPECT_EQ(ui.scene().Find("Canvas/PackName")->GetComponent<Text>()->text(), "Second Pack");
  EXPECT_EQ(ui.scene().Find("Canvas/LevelNumber")->GetComponent<Text>()->text(), "LEVEL 2");
  // The level was started through the game manager, which keeps its state for the save.
  GameManager* game = GameManager::Instance();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->ActiveLevelData(), nullptr);
  EXPECT_EQ(game->ActiveLevelData()->Id(), "second_1");
  EXPECT_EQ(game->ActivePackInfo()->packId, "second");
  for (int i = 0; i < 6; ++i) EXPECT_NE(Piece(ui.scene(), i), nullptr) << i;
  EXPECT_NE(SaveManager::Instance(), nullptr);
  EXPECT_NE(CurrencyManager::Instance(), nullptr);
  EXPECT_NE(GameEventManager::Instance(), nullptr);
  EXPECT_EQ(SoundManager::Instance()->audio(), &audio);
}

TEST(GameScene, ACatalogueWithoutAPlayableLevelIsRefusedNamingTheFile) {
  ContentFolder content;
  content.Write("levels/broken.json", "[]");
  const GameSceneSetupResult setup = MakeGameSceneSetup(
      ParseGameContent(
          R"({"bundles":[{"packs":[{"id":"p","folder":"levels","files":["broken.json"]}]}]})"),
      "/x/game.json");
  EXPECT_EQ(setup.error, "/x/game.json: no level of the catalogue can be played");
  const GameSceneSetupResult broken =
      MakeGameSceneSetup(ParseGameContent("{\"bundles\": [}"), "/x/game.json");
  EXPECT_TRUE(broken.error.starts_with("/x/game.json: game.json is not valid JSON"))
      << broken.error;
}

// The board with pieces 1 and 4 placed (4 away from its solution), hints shown for 0 and 4.
class BoardViewTest : public ::testing::Test {
 protected:
  BoardViewTest() : level_(MakeTextResource("six", kSixPieces), "pack", 0), state_(level_) {
    state_.placedPositions[1] = {2, 0};
    state_.placedPositions[4] = {1, 1};
    state_.hintsDisplayed = {0, 4};
    GameObject& canvas = ui_.scene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    BuildBoardView(ui_.scene(), canvas, level_, state_);
  }
  const RectTransform& Rect(const std::string& name) {
    return ui_.scene().Find("Canvas/Board/" + name)->rectTransform();
  }

  UIScene ui_;
  LevelData level_;
  LevelSaveData state_;
};

TEST_F(BoardViewTest, PlacedPiecesLieWhereTheStateSaysAndTheRestWaitInTheTray) {
  const float cell = BoardLayout::kBoardSize / 4;
  // Board frame: the lower-left corner of the board is (0, 0); a piece's pivot is its centre.
  EXPECT_EQ(Rect("Piece 1").anchoredPosition, Vector2(3 * cell, 0.5f * cell));
  EXPECT_EQ(Rect("Piece 4").anchoredPosition, Vector2(2 * cell, 2 * cell));
  EXPECT_EQ(Rect("Piece 4").localScale, Vector2(BoardLayout::kPieceGap, BoardLayout::kPieceGap));
  // The four others sit in one row of the tray, below the board, in index order, apart.
  float lastX = -1e9f;
  for (const char* name : {"Piece 0", "Piece 2", "Piece 3", "Piece 5"}) {
    const RectTransform& rect = Rect(name);
    const float y = rect.anchoredPosition.y + BoardLayout::BoardBottom();
    EXPECT_NEAR(y, BoardLayout::kTrayCentreY, 0.01f) << name;
    const float halfHeight = 2 * cell * rect.localScale.y / 2;
    EXPECT_LT(y + halfHeight, BoardLayout::BoardBottom()) << name;
    EXPECT_GT(rect.anchoredPosition.x, lastX + 2 * cell * rect.localScale.x - 0.01f) << name;
    lastX = rect.anchoredPosition.x;
  }
}

TEST_F(BoardViewTest, HintsPulseAtTheSolutionPositionOverThePieces) {
  const float cell = BoardLayout::kBoardSize / 4;
  EXPECT_EQ(Rect("Hint 4").anchoredPosition, Vector2(cell, 3 * cell));  // piece 4 belongs at (0, 2)
  EXPECT_EQ(Rect("Hint 0").anchoredPosition, Vector2(cell, cell));
  EXPECT_GT(Rect("Hint 4").gameObject().GetSiblingIndex(),
            Rect("Piece 5").gameObject().GetSiblingIndex());
  EXPECT_EQ(ui_.scene().Find("Canvas/Board/Grid")->GetSiblingIndex(),
            static_cast<int>(ui_.scene().Find("Canvas/Board")->childCount()) - 1);

  const Graphic* hint = ui_.scene().Find("Canvas/Board/Hint 4")->GetComponent<PolygonImage>();
  constexpr float kTolerance = 0.05f;
  const float dt = 1.0f / 60;
  // Up from faint to strong over 0.8 s, then back down: a loop that reverses, never a jump.
  ui_.Step(1, dt);
  EXPECT_NEAR(hint->color().a, 0.15f, kTolerance);
  ui_.Step(47, dt);  // 0.8 s
  EXPECT_NEAR(hint->color().a, 0.85f, kTolerance);
  ui_.Step(24, dt);  // 1.2 s
  EXPECT_NEAR(hint->color().a, 0.5f, kTolerance);
  ui_.Step(24, dt);  // 1.6 s
  EXPECT_NEAR(hint->color().a, 0.15f, kTolerance);
}

}  // namespace
}  // namespace quorrel
