// The interface follows the window's shape while it runs: made wide (F11, a window dragged
// wider), the game screen sets its board up again beside the tray with the pieces where they
// lay and the buttons under the tray, and the level list takes more columns; made narrow again,
// both are as before.
#include <gtest/gtest.h>

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/engine.h"
#include "engine/ui/selectable.h"
#include "tests/ui/ui_fixture.h"
#include "ui/game_screen.h"
#include "ui/level_list_screen.h"
#include "ui/main_screen.h"
#include "ui/screen_shape.h"
#include "ui/wide_screens.h"

namespace quorrel {
namespace {

constexpr Vector2 kPortrait{720, 1280};
constexpr Vector2 kWide{1280.0f * 16 / 9, 1280};

class WideLayout : public testing::UiTest {
 protected:
  GameArea& area() { return *ui.gameScreen->gameArea; }
  Rect Board() { return area().boardContainer()->WorldBounds(); }
  Rect Tray() { return area().polygonContainer()->WorldBounds(); }
  void Shape(Vector2 size) {
    scene.engine().SetScreenSize(size);
    scene.Step();
  }
};

TEST_F(WideLayout, TheBoardIsSetUpAgainBesideTheTrayWithThePiecesWhereTheyLay) {
  PackInfo& pack = Pack("a1");
  ASSERT_TRUE(game().StartLevel(pack, *pack.LevelDatas()[0]));
  Seconds(0.5f);
  game().PolygonPlacedOnBoard(0, {0, 0});
  ui.gameScreen->SetupGameArea();
  ASSERT_LE(Tray().yMax(), Board().y) << "portrait: the tray below the board";

  Shape(kWide);
  const Rect board = Board();
  const Rect tray = Tray();
  EXPECT_GE(tray.x, board.xMax()) << "the tray right of the board";
  EXPECT_GT(tray.yMax(), board.y);
  EXPECT_LT(tray.y, board.yMax());
  EXPECT_NEAR(board.width, board.height, 0.01f);
  EXPECT_LE(tray.xMax(), kWide.x);
  ASSERT_EQ(area().pieces().count(), 2);
  EXPECT_TRUE(area().pieces().at(0).isOnBoard) << "the placed piece stays placed";
  EXPECT_EQ(area().pieces().at(0).gridPosition, Vector2(0, 0));
  EXPECT_FALSE(area().pieces().at(1).isOnBoard);
  EXPECT_TRUE(tray.Contains(area().pieces().at(1).polygonContainerMarker->position()));
  EXPECT_FLOAT_EQ(area().polygonScale(), board.width / 2) << "cells sized for the new board";
  // The buttons stand under the tray, clear of the board, also in the narrowest wide window.
  for (const Vector2 shape : {kWide, Vector2{1280.0f * 701 / 640, 1280}}) {
    SCOPED_TRACE(shape.x);
    Shape(shape);
    for (Button* button :
         {ui.gameScreen->undoButton, ui.gameScreen->resetButton, ui.gameScreen->hintButton}) {
      if (button == nullptr) continue;
      SCOPED_TRACE(button->gameObject().name());
      const Rect r = button->rectTransform().WorldBounds();
      EXPECT_GE(r.x, Tray().x) << "under the tray";
      EXPECT_LE(r.xMax(), Tray().xMax());
      EXPECT_LE(r.yMax(), Tray().y);
      EXPECT_GE(r.x, Board().xMax()) << "clear of the board";
      EXPECT_GE(r.y, 100) << "above the banner's strip";
    }
  }

  Shape(kPortrait);
  EXPECT_LE(Tray().yMax(), Board().y) << "portrait again";
  EXPECT_NEAR(Tray().width, Board().width, 0.01f);
  EXPECT_TRUE(area().pieces().at(0).isOnBoard);
}

// A level solved and celebrating when the window changes shape: the board is shown in the new
// layout with every piece in place, and stays locked.
TEST_F(WideLayout, ASolvedBoardLaidOutAgainStaysSolvedAndLocked) {
  PackInfo& pack = Pack("a1");
  ASSERT_TRUE(game().StartLevel(pack, *pack.LevelDatas()[0]));
  Seconds(0.5f);
  game().PolygonPlacedOnBoard(0, {0, 0});
  game().PolygonPlacedOnBoard(1, {1, 0});
  ASSERT_TRUE(game().IsLevelCompleteRunning());
  Shape(kWide);
  const Rect board = Board();
  EXPECT_GE(Tray().x, board.xMax());
  for (const PolygonObject& piece : area().pieces()) {
    SCOPED_TRACE(piece.index);
    EXPECT_TRUE(piece.isOnBoard);
    EXPECT_TRUE(board.Contains(piece.polygonImage->rectTransform().WorldBounds().center()));
  }
  // A drag from the first piece to the tray lifts nothing.
  const Vector2 from = area().pieces().at(0).polygonImage->rectTransform().WorldBounds().center();
  const Vector2 to = Tray().center();
  scene.events().PointerDown(-1, from);
  scene.events().PointerMove(-1, from + Vector2(0, 30));
  scene.events().PointerMove(-1, to);
  scene.events().PointerUp(-1, to);
  EXPECT_TRUE(area().pieces().at(0).isOnBoard);
  ASSERT_NE(game().ActiveLevelSaveData(), nullptr);
  EXPECT_EQ(game().ActiveLevelSaveData()->placedPositions.size(), 2u);
}

TEST_F(WideLayout, TheLevelListTakesMoreColumnsInAWideScreen) {
  ASSERT_TRUE(Click("play_button"));
  Seconds(0.5f);
  ASSERT_TRUE(Click("First"));
  Seconds(0.5f);
  ASSERT_EQ(screens().CurrentScreenId(), "pack_levels");
  LevelListScreen& levels = *ui.levelListScreen;
  ASSERT_NE(levels.levelListHandler, nullptr);
  auto rowOf = [&](int slot) {
    LevelListItem* item = levels.levelListHandler->ItemAt(slot);
    return item != nullptr ? item->rectTransform().WorldBounds().y : -1.0f;
  };
  EXPECT_LT(rowOf(5), rowOf(0)) << "five in a row";

  Shape(kWide);
  EXPECT_EQ(levels.levelListHandler->columns(),
            LevelListColumns(kWide, levels.listLayout.cellSize.x, levels.listLayout.spacing.x));
  EXPECT_GE(levels.levelListHandler->columns(), 10);
  EXPECT_FLOAT_EQ(rowOf(9), rowOf(0)) << "ten in a row";
  EXPECT_LT(rowOf(10), rowOf(0));

  Shape(kPortrait);
  EXPECT_EQ(levels.levelListHandler->columns(), 5);
  EXPECT_LT(rowOf(5), rowOf(0));
}

// The home screen in a wide window stands in two columns: the motif at the left, larger, the
// title and the buttons beside it; a portrait screen puts everything back where it was.
TEST_F(WideLayout, TheHomeScreenStandsInTwoColumnsInAWideScreen) {
  GameObject& home = ui.mainScreen->gameObject();
  GameObject* motif = nullptr;
  for (std::size_t i = 0; i < home.childCount(); ++i) {
    if (home.GetChild(i).name() == "motif") motif = &home.GetChild(i);
  }
  ASSERT_NE(motif, nullptr);
  Button& play = *ui.mainScreen->playButton;
  const Rect portraitMotif = motif->rectTransform().WorldBounds();
  const Rect portraitPlay = play.rectTransform().WorldBounds();
  EXPECT_LT(portraitPlay.yMax(), portraitMotif.y) << "portrait: the motif above Play";

  Shape(kWide);
  const Rect wideMotif = motif->rectTransform().WorldBounds();
  const Rect widePlay = play.rectTransform().WorldBounds();
  EXPECT_LT(wideMotif.xMax(), widePlay.x) << "the motif at the left of Play";
  EXPECT_GT(wideMotif.width, portraitMotif.width) << "larger";
  EXPECT_GT(wideMotif.x, 0);
  EXPECT_LT(widePlay.xMax(), kWide.x);
  const Rect row = ui.mainScreen->homeButtons->rectTransform().WorldBounds();
  EXPECT_NEAR(row.center().x, widePlay.center().x, 0.5f) << "the buttons in Play's column";

  Shape(kPortrait);
  EXPECT_EQ(motif->rectTransform().WorldBounds(), portraitMotif);
  EXPECT_EQ(play.rectTransform().WorldBounds(), portraitPlay);
}

TEST(ScreenColumns, ListsTakeColumnsAsTheWidthAllows) {
  struct Case {
    Vector2 screen;
    int levels, packs;
  };
  const Case cases[] = {{{720, 1280}, 5, 1},   {{1280, 1280}, 5, 1},  {{1282, 1280}, 8, 1},
                        {{1600, 1280}, 10, 2}, {{2276, 1280}, 10, 2}, {{5000, 1280}, 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    EXPECT_EQ(LevelListColumns(c.screen, 108, 22), c.levels);
    EXPECT_EQ(PackListColumns(c.screen, 660, 28), c.packs);
  }
}

}  // namespace
}  // namespace quorrel
