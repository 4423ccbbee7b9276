// The board in a headless UI scene: layout of board and tray, dragging through the engine's
// pointer events, the ghost, hints, restore and what is reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/game_area.h"
#include "board/piece_outline.h"
#include "board/piece_template.h"
#include "board/polygon_image.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/shadow.h"
#include "game/game_event_manager.h"
#include "platform/format.h"
#include "puzzle/level_save_data.h"
#include "tests/common/ui_scene.h"
#include "widgets/ui_animation.h"

namespace quorrel {
namespace {

// A 4 x 4 board: two 2 x 2 squares side by side at the bottom (cut along crossing diagonals, so
// that one over the other is refused), a 4 x 1 bar above them, and two
// 1 x 1 squares at the top left; the rest of the top row stays empty.
const char* const kLevel = R"({"timestamp":"t1","grid_size":4,"polygons":[)"
                           R"({"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,2,0,0,2,2,2,0]},)"
                           R"({"bounds":[2,0,2,2],"triangle_points":[0,0,2,0,0,2,2,0,2,2,0,2]},)"
                           R"({"bounds":[0,2,4,1],"triangle_points":[0,0,0,1,4,1,0,0,4,1,4,0]},)"
                           R"({"bounds":[0,3,1,1],"triangle_points":[0,0,0,1,1,1,0,0,1,1,1,0]},)"
                           R"({"bounds":[1,3,1,1],"triangle_points":[0,0,0,1,1,1,0,0,1,1,1,0]}]})";

constexpr float kAreaWidth = 600;
constexpr float kAreaHeight = 1000;
constexpr float kCell = kAreaWidth / 4;
constexpr int kMouse = -1;
constexpr int kFinger = 3;

class Recorder : public IBoardListener {
 public:
  void PolygonPlacedOnBoard(std::int32_t i, Vector2 g) override {
    calls.push_back(Format("placed {0} ({1}, {2})", i, g.x, g.y));
  }
  void PolygonRemovedFromBoard(std::int32_t i) override {
    calls.push_back(Format("removed {0}", i));
  }
  bool IsBoardLocked() const override { return locked; }
  std::vector<std::string> calls;
  bool locked = false;
};

class BoardPlay : public ::testing::Test {
 protected:
  BoardPlay() { events = &ui.scene().CreateObject("events").AddComponent<GameEventManager>(); }

  void Build(const std::function<void(GameAreaSettings&)>& adjust = {}) {
    GameObject& canvas = ui.scene().CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& areaObject = ui.Make("game_area", &canvas, {0, 0}, {kAreaWidth, kAreaHeight});
    GameObject& board = ui.Make("board", &areaObject, {}, {10, 10});
    GameObject& tray = ui.Make("tray", &areaObject, {}, {10, 10});
    GridLayoutGroup& grid = tray.AddComponent<GridLayoutGroup>();
    grid.spacing = {10, 20};
    grid.padding = {5, 15, 10, 30};
    GameAreaSettings settings;
    settings.polygonImageTemplate = MakePolygonImageTemplate();
    settings.boardContainer = &board.rectTransform();
    settings.polygonContainer = &tray.rectTransform();
    settings.polygonTextures = {{11, 64, 64}, {12, 64, 64}, {13, 64, 64}};
    settings.hintMinAlpha = 0.2f;
    settings.hintMaxAlpha = 0.8f;
    settings.returnToSlotDuration = 0;
    if (adjust) adjust(settings);
    area = &areaObject.AddComponent<GameArea>(std::move(settings));
    area->SetListener(&recorder);
    area->Initialize();
    level = std::make_unique<LevelData>(MakeTextResource("level", kLevel), "pack", 1);
    save = std::make_unique<LevelSaveData>(*level);
    ui.Step();  // the event hub delivers from its first frame on
  }

  void SetUpLevel() { area->SetupLevel(*level, *save); }

  const PolygonObject& Piece(int i) { return area->pieces().at(i); }
  Vector2 Size(int i) {
    return level->PolygonDatas()[static_cast<std::size_t>(i)].gridBounds.size();
  }
  Vector2 SlotCentre(int i) { return Piece(i).polygonContainerMarker->position(); }
  // A grid point of the board on screen.
  Vector2 OnBoard(Vector2 grid) {
    return area->boardContainer()->TransformPoint(grid * kCell -
                                                  Vector2(kAreaWidth / 2, kAreaWidth / 2));
  }
  // Where to let go of piece i, pressed at its slot's centre, so that it lands at grid position
  // g: a mouse keeps the point it grabbed (the centre) under it; a finger holds the piece's
  // centre half its height above itself.
  Vector2 ReleasePoint(int i, Vector2 g, int pointer = kMouse) {
    const Vector2 centre = OnBoard(g + Size(i) / 2);
    return pointer == kMouse ? centre : centre - Vector2(0, Size(i).y * kCell / 2);
  }
  void Down(Vector2 at, int pointer = kMouse) { ui.events().PointerDown(pointer, at); }
  void Move(Vector2 at, int pointer = kMouse) { ui.events().PointerMove(pointer, at); }
  void Up(Vector2 at, int pointer = kMouse) { ui.events().PointerUp(pointer, at); }
  // Presses at `from`, moves past the drag threshold, then to `to`, where it stops.
  void DragTo(Vector2 from, Vector2 to, int pointer = kMouse) {
    Down(from, pointer);
    Move(from + Vector2(0, 30), pointer);
    Move(to, pointer);
  }
  void Drop(int i, Vector2 g) {
    const Vector2 at = ReleasePoint(i, g);
    DragTo(SlotCentre(i), at);
    Up(at);
  }
  GameObject* ParentOf(int i) { return Piece(i).polygonImage->gameObject().parent(); }
  PolygonImage* Ghost() {
    return area->activePolygonObjectGhost() ? area->activePolygonObjectGhost()->polygonImage
                                            : nullptr;
  }
  bool GhostShown() {
    PolygonImage* ghost = Ghost();
    return ghost != nullptr && ghost->gameObject().activeInHierarchy() &&
           ghost->gameObject().GetComponent<CanvasGroup>()->alpha > 0;
  }
  int IdleImages() {
    int idle = 0;
    for (PoolObject* p : area->polygonImagePool()->poolObjects()) idle += p->isInPool ? 1 : 0;
    return idle;
  }

  UIScene ui;
  GameEventManager* events = nullptr;
  GameArea* area = nullptr;
  Recorder recorder;
  std::unique_ptr<LevelData> level;
  std::unique_ptr<LevelSaveData> save;
};

TEST(TrayGrid, GrowsARowThenAColumnUntilEveryPieceHasASlot) {
  struct Case {
    int pieces, inRow, columns, rows;
  };
  const Case cases[] = {{5, 5, 5, 1},  {7, 5, 5, 2},  {11, 5, 6, 2}, {13, 5, 6, 3}, {0, 5, 5, 1},
                        {10, 5, 5, 2}, {12, 5, 6, 2}, {18, 5, 6, 3}, {19, 5, 7, 3}, {4, 3, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("{0} pieces, {1} in a row", c.pieces, c.inRow));
    const GameArea::TrayGrid grid = GameArea::TrayGridSize(c.pieces, c.inRow);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.rows);
  }
}

// Beside the board the tray is tall and roomy: its grid gives each piece the largest square cell
// that tray holds, fewer columns on a tie.
TEST(TrayGrid, BesideTheBoardTheCellsAreTheLargestSquaresTheTrayHolds) {
  struct Case {
    int pieces;
    Vector2 tray;
    int columns, rows;
  };
  const Case cases[] = {{3, {800, 876}, 2, 2},  {7, {800, 876}, 3, 3},  {1, {800, 876}, 1, 1},
                        {4, {300, 1000}, 1, 4}, {4, {1000, 300}, 4, 1}, {2, {500, 500}, 1, 2},
                        {0, {800, 876}, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("{0} pieces in {1} x {2}", c.pieces, c.tray.x, c.tray.y));
    const GameArea::TrayGrid grid = GameArea::TrayGridBeside(c.pieces, c.tray);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.rows, c.rows);
  }
}

TEST(TrayScale, APieceFitsItsCellBothWays) {
  struct Case {
    Vector2 cell, piece;
    float scale;
  };
  const Case cases[] = {
      {{100, 100}, {300, 150}, 100.0f / 300},
      {{100, 100}, {150, 300}, 100.0f / 300},
      // A tall piece in a short, wide cell: its height differs less from the cell's than its
      // width, yet it is the height that must fit.
      {{127, 282}, {336, 672}, 127.0f / 336},
      {{100, 100}, {60, 50}, 100.0f / 60},  // small pieces grow until one side fills the cell
      {{100, 100}, {0, 50}, 1},             // an empty piece keeps its size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("{0} x {1} in {2} x {3}", c.piece.x, c.piece.y, c.cell.x, c.cell.y));
    const float scale = GameArea::TrayScale(c.cell, c.piece);
    EXPECT_FLOAT_EQ(scale, c.scale);
    if (c.piece.x > 0) {
      EXPECT_LE(c.piece.x * scale, c.cell.x * 1.0001f);
      EXPECT_LE(c.piece.y * scale, c.cell.y * 1.0001f);
    }
  }
}

TEST_F(BoardPlay, LaysOutTheBoardOnTopAndTheTrayBelowWithPiecesInTheirSlots) {
  Build();
  SetUpLevel();
  const Rect board = area->boardContainer()->rect();
  EXPECT_EQ(board.size(), Vector2(600, 600));
  EXPECT_EQ(area->boardContainer()->anchoredPosition, Vector2(0, 200));
  EXPECT_EQ(area->polygonContainer()->sizeDelta, Vector2(600, 1000 - 25 - 600));
  EXPECT_EQ(area->polygonContainer()->anchoredPosition, Vector2(0, 375.0f / 2 - 500));
  EXPECT_FLOAT_EQ(area->polygonScale(), 150);

  // Five pieces: 5 x 1 cells of (600 - 4 * 10 - 5 - 15) / 5 by (375 - 10 - 30) / 1.
  const GridLayoutGroup& grid =
      *area->polygonContainer()->gameObject().GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid.constraintCount, 5);
  EXPECT_EQ(grid.cellSize, Vector2(108, 335));
  ASSERT_EQ(area->pieces().count(), 5);
  const std::uint64_t textures[] = {12, 13, 11, 12, 13};  // (index + level index 1) mod 3
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const PolygonObject& piece = Piece(i);
    EXPECT_EQ(piece.index, i);
    EXPECT_FALSE(piece.isOnBoard);
    EXPECT_EQ(piece.polygonContainerMarker->gameObject().name(), "polygon_marker");
    EXPECT_EQ(ParentOf(i), &piece.polygonContainerMarker->gameObject());
    EXPECT_EQ(piece.polygonImage->rectTransform().sizeDelta, Size(i) * kCell);
    const float scale = GameArea::TrayScale(grid.cellSize, Size(i) * kCell);
    EXPECT_FLOAT_EQ(piece.polygonContainerMarker->localScale.x, scale);
    EXPECT_EQ(piece.polygonImage->rectTransform().position(), SlotCentre(i));
    EXPECT_EQ(piece.polygonImage->texture().id, textures[i]);
    EXPECT_TRUE(piece.polygonImage->gameObject().GetComponent<Shadow>()->enabled());
    // The outline keeps the same width on screen in the tray as on the board.
    const PieceOutline* outline =
        piece.polygonImage->gameObject().GetComponentInChildren<PieceOutline>();
    EXPECT_NEAR(outline->thickness() * scale, area->settings().outlineThickness, 1e-4f);
  }
}

TEST_F(BoardPlay, OneCommonTrayScaleWhenPiecesDoNotFitTheirOwnCells) {
  Build([](GameAreaSettings& s) { s.polygonsFitCell = false; });
  SetUpLevel();
  const GridLayoutGroup& grid =
      *area->polygonContainer()->gameObject().GetComponent<GridLayoutGroup>();
  float smallest = 1e9f;
  for (int i = 0; i < 5; ++i)
    smallest = std::min(smallest, GameArea::TrayScale(grid.cellSize, Size(i) * kCell));
  EXPECT_FLOAT_EQ(area->polygonContainerScale(), smallest);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Piece(i).polygonContainerMarker->localScale, Vector2(1, 1));
    EXPECT_FLOAT_EQ(Piece(i).polygonImage->rectTransform().localScale.x, smallest);
  }
}

TEST_F(BoardPlay, ADropOnAFreePlaceSnapsThereAndIsReported) {
  Build();
  SetUpLevel();
  Drop(1, {2, 0});
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"placed 1 (2, 0)"});
  EXPECT_TRUE(Piece(1).isOnBoard);
  EXPECT_EQ(Piece(1).gridPosition, Vector2(2, 0));
  EXPECT_EQ(ParentOf(1), &area->placedPolygonsContainer()->gameObject());
  EXPECT_EQ(Piece(1).polygonImage->rectTransform().anchoredPosition,
            Vector2(2 * kCell + kCell - 300, kCell - 300));
  EXPECT_EQ(Piece(1).polygonImage->rectTransform().localScale, Vector2(1, 1));
  EXPECT_FALSE(area->IsPointerActive());
  EXPECT_EQ(area->activePolygonObject(), nullptr);
}

TEST_F(BoardPlay, TheLiftedPieceRidesAboveEverythingLargerOverADeeperShadow) {
  Build();
  SetUpLevel();
  const Vector2 restingShadow =
      Piece(2).polygonImage->gameObject().GetComponent<Shadow>()->effectDistance();
  // A mouse keeps the grabbed point under the cursor, wherever in the piece it pressed and at
  // the lifted size; a finger holds the piece's centre half its height above itself.
  struct Case {
    const char* name;
    int pointer;
    Vector2 pressFromSlotCentre;  // on screen, in tray size
    Vector2 centreFromPointer;    // when lifted
  };
  const float trayScale = Piece(2).polygonContainerMarker->lossyScale().y;
  const float lifted = area->settings().liftedScale;
  const Case cases[] = {
      {"mouse at the centre", kMouse, {0, 0}, {0, 0}},
      {"mouse off the centre", kMouse, {12, -6}, Vector2{-12, 6} * (lifted / trayScale)},
      {"finger", kFinger, {12, -6}, {0, kCell / 2 * lifted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector2 press = SlotCentre(2) + c.pressFromSlotCentre;
    Down(press, c.pointer);
    Move(press + Vector2(0, 30), c.pointer);
    const Vector2 at = OnBoard({2, 3});
    Move(at, c.pointer);
    ASSERT_EQ(area->activePolygonObject(), &Piece(2));
    const RectTransform& t = Piece(2).polygonImage->rectTransform();
    EXPECT_EQ(ParentOf(2), &area->gameObject());
    EXPECT_EQ(ParentOf(2)->children().back().get(), &t.gameObject());  // drawn last
    EXPECT_FLOAT_EQ(t.lossyScale().x, lifted);
    EXPECT_FLOAT_EQ(t.lossyScale().y, lifted);
    EXPECT_NEAR(t.position().x, at.x + c.centreFromPointer.x, 1e-3);
    EXPECT_NEAR(t.position().y, at.y + c.centreFromPointer.y, 1e-3);
    const Shadow& shadow = *t.gameObject().GetComponent<Shadow>();
    EXPECT_TRUE(shadow.enabled());
    EXPECT_EQ(shadow.effectDistance(), area->settings().liftedShadowDistance);
    EXPECT_GT(shadow.secondColor().a, 0) << "a second, softer layer";
    Up(at, c.pointer);
    // Put down it settles: back to its resting size, flat on the board without a shadow.
    EXPECT_TRUE(Piece(2).isOnBoard);
    EXPECT_EQ(t.lossyScale(), Vector2(1, 1));
    EXPECT_FALSE(shadow.enabled());
    EXPECT_EQ(shadow.effectDistance(), restingShadow);
    EXPECT_EQ(shadow.secondColor().a, 0);
    save->placedPositions.clear();
    SetUpLevel();
  }
  // Back in the tray a piece has its resting shadow again.
  DragTo(SlotCentre(2), SlotCentre(2) + Vector2(0, 40));
  Up(SlotCentre(2) + Vector2(0, 40));
  const Shadow& shadow = *Piece(2).polygonImage->gameObject().GetComponent<Shadow>();
  EXPECT_FALSE(Piece(2).isOnBoard);
  EXPECT_TRUE(shadow.enabled());
  EXPECT_EQ(shadow.effectDistance(), restingShadow);
}

TEST_F(BoardPlay, TheGhostShowsWhereAPieceWouldLandAndHidesOverATakenPlace) {
  Build();
  SetUpLevel();
  Drop(0, {0, 0});
  const int idle = IdleImages();
  DragTo(SlotCentre(1), ReleasePoint(1, {2, 0}));
  ASSERT_NE(Ghost(), nullptr);
  EXPECT_TRUE(GhostShown());
  EXPECT_EQ(Ghost()->gameObject().parent(), &area->placedPolygonsContainer()->gameObject());
  EXPECT_EQ(area->activePolygonObjectGhost()->gridPosition, Vector2(2, 0));
  EXPECT_FLOAT_EQ(Ghost()->color().a, area->settings().polygonGhostAlpha);
  EXPECT_EQ(IdleImages(), idle - 1);  // the ghost came from the pool

  Move(ReleasePoint(1, {0, 0}));  // exactly on piece 0's place
  EXPECT_FALSE(GhostShown());
  Up(ReleasePoint(1, {0, 0}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"placed 0 (0, 0)", "removed 1"}));
  EXPECT_FALSE(Piece(1).isOnBoard);
  EXPECT_EQ(ParentOf(1), &Piece(1).polygonContainerMarker->gameObject());
  EXPECT_EQ(Ghost(), nullptr);
  EXPECT_EQ(IdleImages(), idle);  // and went back
}

TEST_F(BoardPlay, ARefusedPieceSlidesBackToItsSlotWhileItsStateChangesAtOnce) {
  Build([](GameAreaSettings& s) { s.returnToSlotDuration = 0.15f; });
  SetUpLevel();
  const Vector2 far = OnBoard({3.5f, 5});  // the centre lands above the board
  DragTo(SlotCentre(3), far);
  Up(far);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"removed 3"});
  EXPECT_EQ(ParentOf(3), &Piece(3).polygonContainerMarker->gameObject());
  const RectTransform& t = Piece(3).polygonImage->rectTransform();
  ui.Step();
  EXPECT_GT((t.position() - SlotCentre(3)).Magnitude(), 10);  // still on its way
  ui.Step(10);
  EXPECT_LT((t.position() - SlotCentre(3)).Magnitude(), 1e-3f);
  EXPECT_EQ(t.localScale, Vector2(1, 1));
}

TEST_F(BoardPlay, APressInTheTrayLiftsThePieceOfTheNearestSlotTheLowerOnATie) {
  Build();
  SetUpLevel();
  struct Case {
    const char* name;
    int from, to;
    float along;  // from slot `from` towards slot `to`
    int lifted;
  };
  const Case cases[] = {
      {"on a slot's centre", 2, 3, 0, 2},
      {"nearer the next slot", 1, 2, 0.6f, 2},
      {"half way: the lower index", 1, 2, 0.5f, 1},
      {"half way, coming from above", 3, 2, 0.5f, 2},
      {"below the slot, in the padding", 4, 4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector2 at = SlotCentre(c.from) + (SlotCentre(c.to) - SlotCentre(c.from)) * c.along;
    if (c.from == c.to)
      at.y = area->polygonContainer()->TransformPoint(area->polygonContainer()->rect().min()).y + 1;
    Down(at);
    ASSERT_NE(area->activePolygonObject(), nullptr);
    EXPECT_EQ(area->activePolygonObject()->index, c.lifted);
    Up(at);
  }
}

TEST_F(BoardPlay, PressAndReleaseWithoutMoving) {
  Build();
  SetUpLevel();
  // A tray piece: its lifted centre is over the tray, so it goes back with a removal.
  for (const int pointer : {kMouse, kFinger}) {
    SCOPED_TRACE(pointer);
    recorder.calls.clear();
    Down(SlotCentre(3), pointer);
    Up(SlotCentre(3), pointer);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"removed 3"});
    EXPECT_FALSE(Piece(3).isOnBoard);
  }

  // A placed piece re-snaps from its lifted position and is reported with its new place: under
  // a mouse the very place it lay; under a finger, whose lift puts its (slightly grown) lower
  // edge at the pointer, up to half its height higher.
  struct Case {
    int pointer;
    float pressY;
    Vector2 landed;
  };
  for (const Case c :
       {Case{kFinger, 0.25f, {0, 0}}, Case{kFinger, 0.45f, {0, 0}}, Case{kFinger, 0.75f, {0, 1}},
        Case{kMouse, 0.25f, {0, 0}}, Case{kMouse, 1.75f, {0, 0}}}) {
    SCOPED_TRACE(Format("pointer {0} at {1}", c.pointer, c.pressY));
    save->placedPositions = {{0, Vector2(0, 0)}};
    SetUpLevel();
    recorder.calls.clear();
    const Vector2 at = OnBoard({1, c.pressY});
    Down(at, c.pointer);
    Up(at, c.pointer);
    EXPECT_EQ(recorder.calls,
              std::vector<std::string>{Format("placed 0 ({0}, {1})", c.landed.x, c.landed.y)});
    EXPECT_EQ(Piece(0).gridPosition, c.landed);
  }
}

TEST_F(BoardPlay, APressThatStartsNoDragHoldsThePointerUntilItIsReleased) {
  Build();
  SetUpLevel();
  Drop(0, {0, 0});
  recorder.calls.clear();
  struct Case {
    const char* name;
    std::function<Vector2()> press;
  };
  const Case cases[] = {
      {"an empty part of the board",
       [&] {
         return OnBoard({3.5f, 3.5f});
       }},
      // The nearest slot is piece 0's, which lies on the board; piece 1's slot is close too.
      {"the slot of a piece on the board",
       [&] { return SlotCentre(0) + (SlotCentre(1) - SlotCentre(0)) * 0.4f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Down(c.press());
    EXPECT_TRUE(area->IsPointerActive());
    EXPECT_EQ(area->activePolygonObject(), nullptr);
    DragTo(SlotCentre(2), ReleasePoint(2, {0, 2}), kFinger);  // another pointer may not drag
    EXPECT_EQ(area->activePolygonObject(), nullptr);
    Up(ReleasePoint(2, {0, 2}), kFinger);
    Up(c.press());
    EXPECT_FALSE(area->IsPointerActive());
    EXPECT_TRUE(recorder.calls.empty());
  }
  Drop(2, {0, 2});  // once released, a press drags again
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"placed 2 (0, 2)"});
}

TEST_F(BoardPlay, ASecondPointerCannotMoveOrDropThePieceBeingDragged) {
  Build();
  SetUpLevel();
  DragTo(SlotCentre(1), ReleasePoint(1, {2, 0}));
  DragTo(SlotCentre(2), ReleasePoint(2, {0, 2}), kFinger);
  Move(OnBoard({0, 0}), kFinger);
  EXPECT_EQ(area->activePolygonObject(), &Piece(1));
  EXPECT_EQ(area->activePolygonObjectGhost()->gridPosition, Vector2(2, 0));
  Up(OnBoard({0, 0}), kFinger);
  EXPECT_TRUE(area->IsPointerActive());
  EXPECT_TRUE(recorder.calls.empty());
  Up(ReleasePoint(1, {2, 0}));
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"placed 1 (2, 0)"});
  EXPECT_FALSE(Piece(2).isOnBoard);
}

TEST_F(BoardPlay, APiecePickedUpFromTheBoardNoLongerBlocksAndCanMove) {
  Build();
  SetUpLevel();
  Drop(0, {0, 0});
  const Vector2 press =
      OnBoard({1, 0.25f});  // lifted: lower edge at y 0.25, so the centre is 1 cell up
  const Vector2 to = press + Vector2(2 * kCell, 0);
  DragTo(press, to);
  EXPECT_FALSE(Piece(0).isOnBoard);
  Up(to);
  EXPECT_EQ(recorder.calls.back(), "placed 0 (2, 0)");
  EXPECT_EQ(Piece(0).gridPosition, Vector2(2, 0));
}

TEST_F(BoardPlay, AfterTheLevelIsCompletedPressesDoNothingUntilTheNextSetup) {
  Build();
  SetUpLevel();
  events->SendEvent(GameEventManager::ActiveLevelCompletedEventId, {});
  EXPECT_EQ(area->activeLevelData(), nullptr);
  EXPECT_EQ(area->shownLevelData(), level.get());
  Drop(1, {2, 0});
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_FALSE(area->IsPointerActive());
  SetUpLevel();
  Drop(1, {2, 0});
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"placed 1 (2, 0)"});
}

TEST_F(BoardPlay, ALockedListenerKeepsEveryPieceWhereItIs) {
  Build();
  SetUpLevel();
  Drop(0, {0, 0});
  recorder.calls.clear();
  recorder.locked = true;
  const Vector2 onPiece = OnBoard({1, 0.25f});
  DragTo(onPiece, SlotCentre(1));
  Up(SlotCentre(1));
  Drop(1, {2, 0});
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(Piece(0).isOnBoard);
  EXPECT_EQ(Piece(0).gridPosition, Vector2(0, 0));
  EXPECT_FALSE(Piece(1).isOnBoard);
  EXPECT_FALSE(area->IsPointerActive());
}

TEST_F(BoardPlay, RestoresSavedPlacementsAndHintsWithoutReportingThem) {
  Build();
  save->placedPositions = {{0, Vector2(2, 2)}, {4, Vector2(0, 0)}};
  save->AddHintDisplayed(3);
  save->AddHintDisplayed(0);
  SetUpLevel();
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(Piece(0).isOnBoard);
  EXPECT_EQ(Piece(0).gridPosition, Vector2(2, 2));
  EXPECT_TRUE(Piece(4).isOnBoard);
  EXPECT_FALSE(Piece(3).isOnBoard);
  // Hints in index order, at their solution places, over the placed pieces, not in the pieces.
  ASSERT_EQ(area->hintCount(), 2);
  EXPECT_EQ(area->hint(0).index, 0);
  EXPECT_EQ(area->hint(1).index, 3);
  EXPECT_EQ(area->hint(1).gridPosition, Vector2(0, 3));
  EXPECT_EQ(area->hint(1).polygonImage->gameObject().parent(),
            &area->polygonHintsContainer()->gameObject());
  EXPECT_GT(area->polygonHintsContainer()->gameObject().GetSiblingIndex(),
            area->placedPolygonsContainer()->gameObject().GetSiblingIndex());
  // A hint blocks nothing: the piece lands under its own hint.
  Drop(3, {0, 3});
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"placed 3 (0, 3)"});
}

// The alpha the hint's picture was last drawn with (0 when it was not drawn).
float DrawnAlphaOf(const RecordingRenderer& renderer, const PolygonImage& image) {
  for (const RecordingRenderer::DrawCall& call : renderer.drawCalls()) {
    if (call.texture == image.texture() &&
        call.mesh.vertices.size() == image.mesh().vertices.size())
      return call.alpha;
  }
  return 0;
}

TEST_F(BoardPlay, AHintPulsesBetweenItsTwoOpacitiesForEverWithoutRebuildingItsMesh) {
  Build([](GameAreaSettings& s) { s.hintAnimDuration = 0.5f; });
  SetUpLevel();
  area->DisplayHint(2);
  const PolygonImage& hint = *area->hint(area->hintCount() - 1).polygonImage;
  EXPECT_FLOAT_EQ(hint.drawAlpha(), 0.2f);  // the first frame applied at once
  ui.Step();
  ui.Render();
  const auto rebuilds = ui.ui().stats().meshRebuilds;
  const auto imageRebuilds = hint.rebuildCount();
  struct Step {
    int frames;
    float alpha;
  };
  for (const Step s : {Step{14, 0.5f}, Step{15, 0.8f}, Step{30, 0.2f}, Step{30, 0.8f}}) {
    ui.Step(s.frames);
    ui.Render();
    EXPECT_NEAR(hint.drawAlpha(), s.alpha, 0.03f);
    EXPECT_NEAR(DrawnAlphaOf(ui.renderer(), hint), s.alpha, 0.03f) << "the picture pulses";
  }
  // Its colour and mesh stay as built: the pulse is applied as it is drawn.
  EXPECT_FLOAT_EQ(hint.color().a, 1.0f);
  EXPECT_EQ(hint.rebuildCount(), imageRebuilds);
  EXPECT_EQ(ui.ui().stats().meshRebuilds, rebuilds);
  area->DisplayHint(-1);
  area->DisplayHint(5);
  EXPECT_EQ(area->hintCount(), 1);
}

TEST_F(BoardPlay, SettingUpAgainReturnsThePiecesWhileTheHintsStayAndReusesThePool) {
  Build();
  SetUpLevel();
  save->AddHintDisplayed(1);
  area->DisplayHint(1);
  Drop(0, {0, 0});
  const std::size_t made = area->polygonImagePool()->poolObjects().size();
  save->placedPositions.clear();  // what a reset leaves
  SetUpLevel();
  EXPECT_FALSE(Piece(0).isOnBoard);
  EXPECT_EQ(ParentOf(0), &Piece(0).polygonContainerMarker->gameObject());
  ASSERT_EQ(area->hintCount(), 1);
  EXPECT_EQ(area->hint(0).index, 1);
  EXPECT_EQ(area->polygonImagePool()->poolObjects().size(), made);  // no new image
  // An image that pulsed as a hint is drawn whole as a piece.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Piece(i).polygonImage->drawAlpha(), 1.0f) << i;
  // One set of slots: the old ones are gone.
  ui.Step();
  int slots = 0;
  for (const auto& child : area->polygonContainer()->gameObject().children())
    slots += child->isDestroyed() ? 0 : 1;
  EXPECT_EQ(slots, 5);
  // The old hint's pulse went with it; the new one pulses on its own image.
  int pulses = 0;
  for (PoolObject* p : area->polygonImagePool()->poolObjects()) {
    if (UIAnimation* a = UIAnimation::GetAnimation(p->gameObject(), UIAnimation::Type::DrawAlpha);
        a && a->isPlaying)
      ++pulses;
  }
  EXPECT_EQ(pulses, 1);
}

TEST_F(BoardPlay, SettingUpWhileAPieceIsHeldLetsItGo) {
  Build();
  SetUpLevel();
  DragTo(SlotCentre(1), ReleasePoint(1, {2, 0}));
  SetUpLevel();  // a reset pressed by another finger
  EXPECT_EQ(area->activePolygonObject(), nullptr);
  Move(ReleasePoint(1, {2, 1}));
  Up(ReleasePoint(1, {2, 1}));
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_FALSE(area->IsPointerActive());
  Drop(1, {2, 0});
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"placed 1 (2, 0)"});
}

TEST_F(BoardPlay, AnIdleFrameRebuildsNoMesh) {
  Build();
  SetUpLevel();
  Drop(0, {0, 0});
  ui.Step(2);
  ui.Render();
  const auto before = ui.ui().stats().meshRebuilds;
  ui.Step(5);
  ui.Render();
  EXPECT_EQ(ui.ui().stats().meshRebuilds, before);
}

}  // namespace
}  // namespace quorrel
