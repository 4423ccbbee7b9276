// The game screen over a real game manager: the board follows "LevelStarted", the reset button
// clears the placements but keeps the hints, and the hint button shows what the manager grants.
#include "ui/game_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/save_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "tests/common/temp_folder.h"
#include "tests/common/ui_scene.h"
#include "ui/game_screen_view.h"
#include "widgets/toast.h"

namespace quorrel {
namespace {

// Two 1 × 2 pieces cut along crossing diagonals, so one laid over the other overlaps it.
const char* const kLevel = R"({"timestamp":"1","grid_size":2,"polygons":[)"
                           R"({"bounds":[0,0,1,2],"triangle_points":[0,0,0,2,1,2,0,0,1,2,1,0]},)"
                           R"({"bounds":[1,0,1,2],"triangle_points":[0,0,0,2,1,0,0,2,1,2,1,0]}]})";

// Runs a check in its Update, beside the screen's.
class Recorder : public Behaviour {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

class GameScreenTest : public ::testing::Test {
 protected:
  GameScreenTest() {
    ui.scene().CreateObject("events").AddComponent<GameEventManager>();
    GameManagerSettings settings;
    BundleInfo bundle;
    PackInfo pack;
    pack.packId = "p";
    pack.levelFiles = {MakeTextResource("level", kLevel)};
    bundle.packInfos.push_back(std::move(pack));
    settings.bundleInfos.push_back(std::move(bundle));
    game = &ui.scene().CreateObject("game").AddComponent<GameManager>(std::move(settings));
    GameObject& canvas = ui.scene().CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    screen = &BuildGameScreen(ui.scene(), canvas);
    GameObject& ring = ui.scene().CreateObject("focus_ring", &canvas);
    ring.rectTransform().StretchToParent();
    ring.AddComponent<FocusNavigator>();
    screen->ShowHintsLeftFrom(*game);
    ui.Step();
  }

  void Start() {
    PackInfo& pack = *game->Pack(0, 0);
    ASSERT_TRUE(game->StartLevel(pack, *pack.LevelDatas()[0]));
  }
  void Key(const std::string& name, bool ctrl = false, bool shift = false) {
    ui.engine().input().PressKey(KeyPress{name, ctrl, shift});
    ui.Step();
  }
  void Click(Button& button) {
    const Vector2 at = button.rectTransform().position();
    ui.events().PointerDown(-1, at);
    ui.events().PointerUp(-1, at);
  }

  // Declared before the scene, so it is constructed first and destroyed last.
  testing::ScopedDataFolder data;
  UIScene ui;
  // Both point at objects built in the scene above and are not owned here.
  GameManager* game = nullptr;
  GameScreen* screen = nullptr;
};

TEST_F(GameScreenTest, TheBoardFollowsTheStartedLevel) {
  EXPECT_EQ(screen->gameArea->activeLevelData(), nullptr);
  Start();
  EXPECT_EQ(screen->gameArea->activeLevelData(), game->ActiveLevelData());
  EXPECT_EQ(screen->gameArea->pieces().count(), 2);
}

TEST_F(GameScreenTest, ResetReturnsThePiecesAndKeepsTheHints) {
  Start();
  game->PolygonPlacedOnBoard(0, {0, 0});
  screen->SetupGameArea();
  ASSERT_TRUE(screen->gameArea->pieces().at(0).isOnBoard);
  EXPECT_EQ(screen->hintsLeftText->text(), "3");
  Click(*screen->hintButton);
  EXPECT_EQ(screen->hintsLeftText->text(), "2");
  ASSERT_EQ(screen->gameArea->hintCount(), 1);
  EXPECT_EQ(screen->gameArea->hint(0).index, 1);  // piece 0 lies at its place

  Click(*screen->resetButton);
  EXPECT_TRUE(game->ActiveLevelSaveData()->placedPositions.empty());
  EXPECT_FALSE(screen->gameArea->pieces().at(0).isOnBoard);
  ASSERT_EQ(screen->gameArea->hintCount(), 1);
  EXPECT_EQ(screen->gameArea->hint(0).index, 1);
}

// Undo takes back placements, moves and removals one at a time, from its button and from
// Ctrl+Z, and can be pressed only while there is one; once the level is solved it is refused.
TEST_F(GameScreenTest, UndoStepsBackPlacementsAndRemovalsUntilTheLevelIsSolved) {
  Start();
  ui.Step();
  ASSERT_NE(screen->undoButton, nullptr);
  EXPECT_FALSE(screen->undoButton->IsInteractable()) << "nothing to take back yet";
  const auto placed = [&] { return game->ActiveLevelSaveData()->placedPositions; };
  using Placed = std::map<std::int32_t, Vector2>;
  game->PolygonPlacedOnBoard(0, {0, 0});
  game->PolygonPlacedOnBoard(0, {1, 0});  // moved on
  game->PolygonRemovedFromBoard(0);       // and back to the tray
  screen->SetupGameArea();
  ui.Step();
  ASSERT_TRUE(screen->undoButton->IsInteractable());

  Click(*screen->undoButton);  // the removal
  EXPECT_EQ(placed(), (Placed{{0, {1, 0}}}));
  EXPECT_TRUE(screen->gameArea->pieces().at(0).isOnBoard) << "the board shows it again";
  EXPECT_EQ(screen->gameArea->pieces().at(0).gridPosition, (Vector2{1, 0}));
  Key("Z", /*ctrl=*/true);  // the move
  EXPECT_EQ(placed(), (Placed{{0, {0, 0}}}));
  Key("Z");  // Z alone is no undo
  EXPECT_EQ(placed(), (Placed{{0, {0, 0}}}));
  Key("Z", true);  // the first placement
  EXPECT_TRUE(placed().empty());
  EXPECT_FALSE(screen->gameArea->pieces().at(0).isOnBoard);
  EXPECT_FALSE(screen->undoButton->IsInteractable());

  game->PolygonPlacedOnBoard(0, {0, 0});
  game->PolygonPlacedOnBoard(1, {1, 0});  // solved
  screen->SetupGameArea();
  ui.Step();
  ASSERT_TRUE(game->Session().IsSolved());
  EXPECT_FALSE(screen->undoButton->IsInteractable()) << "a solved level is locked";
  Key("Z", true);
  Click(*screen->undoButton);
  EXPECT_EQ(placed(), (Placed{{0, {0, 0}}, {1, {1, 0}}}));
  EXPECT_TRUE(screen->gameArea->pieces().at(1).isOnBoard);
}

// Keys alone: Tab lifts the lowest piece still in the tray at grid (0, 0), the arrows move it
// within the board, its ghost shows where it would land, and Return drops it by the rules of a
// drag: a place taken keeps it lifted, a free one puts it there and tells the level.
TEST_F(GameScreenTest, KeysLiftMoveAndDropAPieceByTheRulesOfADrag) {
  Start();
  GameArea& area = *screen->gameArea;
  const auto ghostShown = [&] {
    if (area.activePolygonObjectGhost() == nullptr) return false;
    const GameObject& ghost = area.activePolygonObjectGhost()->polygonImage->gameObject();
    const CanvasGroup* group = ghost.GetComponent<CanvasGroup>();
    return ghost.activeSelf() && (group == nullptr || group->alpha > 0);
  };
  Key("Tab");
  ASSERT_TRUE(area.HoldsKeyPiece());
  EXPECT_EQ(area.activePolygonObject()->index, 0);
  EXPECT_EQ(area.keyPiecePosition(), (Vector2{0, 0}));
  Key("Right");
  Key("Right");  // a 1 × 2 piece on a 2 × 2 board goes no further
  Key("Up");
  EXPECT_EQ(area.keyPiecePosition(), (Vector2{1, 0}));
  EXPECT_EQ(area.activePolygonObjectGhost()->gridPosition, (Vector2{1, 0}));
  Key("Return");
  EXPECT_FALSE(area.HoldsKeyPiece());
  EXPECT_EQ(game->ActiveLevelSaveData()->placedPositions.at(0), (Vector2{1, 0}));
  EXPECT_TRUE(area.pieces().at(0).isOnBoard);

  Key("Tab");  // piece 0 lies on the board: the next one still in the tray
  ASSERT_TRUE(area.HoldsKeyPiece());
  EXPECT_EQ(area.activePolygonObject()->index, 1);
  const auto liftedAlpha = [&] {
    const CanvasGroup* group =
        area.activePolygonObject()->polygonImage->gameObject().GetComponent<CanvasGroup>();
    return group != nullptr ? group->alpha : 1.0f;
  };
  EXPECT_EQ(liftedAlpha(), 1);
  Key("Right");  // over piece 0
  EXPECT_FALSE(ghostShown()) << "no ghost where the piece cannot land";
  EXPECT_LT(liftedAlpha(), 1) << "the lifted piece shows the refusal";
  Key("Return");
  EXPECT_TRUE(area.HoldsKeyPiece()) << "a refused drop keeps the piece lifted";
  EXPECT_EQ(game->ActiveLevelSaveData()->placedPositions.size(), 1u);
  Key("Left");
  EXPECT_TRUE(ghostShown());
  Key("Space");
  EXPECT_EQ(game->ActiveLevelSaveData()->placedPositions.size(), 2u);
  EXPECT_TRUE(game->Session().IsSolved());
  EXPECT_FALSE(area.HoldsKeyPiece());
}

// Tab walks the tray's pieces (Shift+Tab back), each one lifted returning the last to its slot;
// Escape puts the piece back without leaving the screen, the pointer takes over from the keys,
// and a solved board lifts nothing.
TEST_F(GameScreenTest, TabWalksTheTrayEscapeAndThePointerPutThePieceBack) {
  Start();
  GameArea& area = *screen->gameArea;
  int backKeysSeen = 0;
  GameObject& below = ui.scene().CreateObject("below");
  below.AddComponent<Recorder>().onUpdate = [&] {
    if (ui.engine().input().GetBackKeyDown()) ++backKeysSeen;
  };
  Key("Tab");
  Key("Tab");
  ASSERT_TRUE(area.HoldsKeyPiece());
  EXPECT_EQ(area.activePolygonObject()->index, 1);
  EXPECT_FALSE(area.pieces().at(0).isOnBoard);
  Key("Tab", false, true);
  EXPECT_EQ(area.activePolygonObject()->index, 0);

  ui.engine().input().PressBackKey();
  ui.Step();
  EXPECT_FALSE(area.HoldsKeyPiece());
  EXPECT_EQ(backKeysSeen, 0) << "Escape was the board's, not the screen's back";
  EXPECT_TRUE(game->ActiveLevelSaveData()->placedPositions.empty());
  ui.engine().input().PressBackKey();
  ui.Step();
  EXPECT_EQ(backKeysSeen, 1) << "with no piece lifted it is the back key again";

  Key("Tab");
  const Vector2 emptyCell = area.boardContainer()->TransformPoint(
      Vector2{1.5f, 1.5f} * area.polygonScale() - Vector2(area.boardSide(), area.boardSide()) / 2);
  ui.events().PointerDown(-1, emptyCell);
  ui.events().PointerUp(-1, emptyCell);
  EXPECT_FALSE(area.HoldsKeyPiece());
  EXPECT_FALSE(area.pieces().at(0).isOnBoard);

  game->PolygonPlacedOnBoard(0, {0, 0});
  screen->SetupGameArea();
  Key("Tab");
  Key("Right");
  Key("Return");
  ASSERT_TRUE(game->Session().IsSolved());
  Key("Tab");
  EXPECT_FALSE(area.HoldsKeyPiece()) << "nothing is lifted off a solved board";
}

// A press that can show nothing more spends nothing and says why, rather than doing nothing.
TEST_F(GameScreenTest, AHintPressWithNothingLeftToShowSaysSoAndSpendsNothing) {
  Start();
  ASSERT_NE(screen->notice, nullptr);
  Click(*screen->hintButton);
  ui.Step(60);
  EXPECT_FALSE(screen->notice->showing()) << "a hint given needs no word";
  Click(*screen->hintButton);
  ui.Step(60);
  EXPECT_EQ(screen->gameArea->hintCount(), 2);
  Click(*screen->hintButton);  // every piece hinted: refused, no hint used
  EXPECT_EQ(screen->gameArea->hintCount(), 2);
  EXPECT_EQ(screen->hintsLeftText->text(), "1");
  EXPECT_TRUE(screen->notice->showing());
  EXPECT_EQ(screen->notice->text(), kNothingLeftToHintText);
}

TEST_F(GameScreenTest, APieceAtItsPlaceCountsAsNothingLeftToHint) {
  Start();
  game->PolygonPlacedOnBoard(1, {1, 0});  // at its solution
  Click(*screen->hintButton);
  ui.Step(60);
  EXPECT_FALSE(screen->notice->showing());
  Click(*screen->hintButton);
  EXPECT_EQ(screen->hintsLeftText->text(), "2");
  EXPECT_TRUE(screen->notice->showing());
}

// A double click asks once: the second press lands while the first hint's pulse is starting.
TEST_F(GameScreenTest, ADoubleClickOnHintSpendsOneHint) {
  Start();
  Click(*screen->hintButton);
  ui.Step(6);  // 0.1 s: a double click
  Click(*screen->hintButton);
  EXPECT_EQ(screen->hintsLeftText->text(), "2");
  EXPECT_EQ(screen->gameArea->hintCount(), 1);
  ui.Step(60);  // a second press of its own
  Click(*screen->hintButton);
  EXPECT_EQ(screen->hintsLeftText->text(), "1");
  EXPECT_EQ(screen->gameArea->hintCount(), 2);
}

// The last hint spent, the button reads as spent (it stays pressable: the manager answers it).
TEST_F(GameScreenTest, TheHintButtonDimsWhenTheLastHintIsSpent) {
  ui.engine().prefs().SetInt("TotalHints", 1);
  screen->ShowHintsLeftFrom(*game);
  Start();
  const CanvasGroup* look = screen->hintButton->gameObject().GetComponent<CanvasGroup>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->alpha, 1);
  Click(*screen->hintButton);
  ASSERT_EQ(screen->hintsLeftText->text(), "0");
  EXPECT_LT(look->alpha, 1);
  EXPECT_TRUE(screen->hintButton->IsInteractable());
  EXPECT_FALSE(screen->notice->showing());
  // Pressed again: nothing to spend, and it says so.
  ui.Step(60);
  Click(*screen->hintButton);
  EXPECT_EQ(screen->gameArea->hintCount(), 1);
  EXPECT_TRUE(screen->notice->showing());
  EXPECT_EQ(screen->notice->text(), kNoHintsLeftText);
}

// From the moment the last piece lands the board, Reset and Hint are locked: the celebration
// plays over the solved board, and no piece can be lifted off it.
TEST_F(GameScreenTest, ASolvedBoardIsLockedThroughTheCelebration) {
  Start();
  ui.Step();
  EXPECT_TRUE(screen->resetButton->IsInteractable());
  EXPECT_TRUE(screen->hintButton->IsInteractable());
  GameArea& area = *screen->gameArea;
  game->PolygonPlacedOnBoard(0, {0, 0});
  screen->SetupGameArea();
  // The last piece goes down by a real drag: from its tray slot to its place on the board.
  const auto onBoard = [&](Vector2 grid) {
    return area.boardContainer()->TransformPoint(grid * area.polygonScale() -
                                                 Vector2(area.boardSide(), area.boardSide()) / 2);
  };
  const auto drag = [&](Vector2 from, Vector2 to) {
    ui.events().PointerDown(-1, from);
    ui.events().PointerMove(-1, from + Vector2(0, 30));
    ui.events().PointerMove(-1, to);
    ui.events().PointerUp(-1, to);
  };
  // The piece rides half its height above the pointer: aim its centre at (1.5, 1).
  drag(area.pieces().at(1).polygonContainerMarker->position(), onBoard({1.5f, 0}));
  ASSERT_TRUE(game->IsLevelCompleteRunning());
  ui.Step(10, 0.1f);  // a second into the celebration
  EXPECT_FALSE(screen->resetButton->IsInteractable()) << "Reset shows the lock";
  EXPECT_FALSE(screen->hintButton->IsInteractable()) << "Hint shows the lock";

  Click(*screen->resetButton);
  Click(*screen->hintButton);
  const Vector2 trayPoint = area.pieces().at(0).polygonContainerMarker->position();
  drag(onBoard({0.5f, 1}), trayPoint);

  EXPECT_EQ(game->ActiveLevelSaveData()->placedPositions.size(), 2u);
  EXPECT_TRUE(area.pieces().at(0).isOnBoard);
  EXPECT_TRUE(area.pieces().at(1).isOnBoard);
  EXPECT_TRUE(area.hintCount() == 0);
  EXPECT_EQ(screen->hintsLeftText->text(), "3");
}

}  // namespace
}  // namespace quorrel
