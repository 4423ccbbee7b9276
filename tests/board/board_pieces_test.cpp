/*
 * Checks the placement rules of BoardPieces directly, with no scene or pointer events: where a
 * held piece may go, what blocks it and which placed piece lies under a point. The fixture loads a
 * small level and adds one piece for each polygon; tests then set the placed state on the pieces
 * themselves. Questions about the held piece need Hold first, and those that depend on where it is
 * dragged need MoveHeldCentre after it.
 */
#include "board/board_pieces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorrel {
namespace {

// A 4 x 4 board of 400 pixels: piece 0 and 1 are unit squares cut along opposite diagonals,
// piece 2 is a 2 x 1 rectangle.
const char* const kLevel = R"({"timestamp":1,"grid_size":4,"polygons":[)"
                           R"({"bounds":[0,0,1,1],"triangle_points":[0,0,1,1,0,1,0,0,1,0,1,1]},)"
                           R"({"bounds":[1,0,1,1],"triangle_points":[0,0,1,0,0,1,1,0,1,1,0,1]},)"
                           R"({"bounds":[0,1,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})";

class BoardPiecesTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLevel(kLevel); }

  void SetLevel(std::string text) {
    level = std::make_unique<LevelData>(MakeTextResource("level", std::move(text)), "P", 0);
    // Drops the pieces of the level set before, so that indexes start at 0 again when a test sets
    // another level.
    board.Clear();
    board.SetLevel(*level, 400);
    for (std::size_t i = 0; i < level->PolygonDatas().size(); ++i) {
      auto object = std::make_unique<PolygonObject>();
      // The index must equal the position in the level's polygon list, because Piece() and
      // DragTo() use one number for both.
      object->index = static_cast<std::int32_t>(i);
      board.Add(std::move(object));
    }
  }

  PolygonObject& Piece(int index) { return board.at(index); }

  // Writes the state without asking whether the place is free, so a test can set up any
  // arrangement.
  void Place(int index, Vector2 grid) {
    Piece(index).isOnBoard = true;
    Piece(index).gridPosition = grid;
  }

  // Drags piece `index` so that its centre is over grid cell position `grid` (lower-left corner).
  void DragTo(int index, Vector2 grid) {
    board.Hold(Piece(index));
    // The held centre is measured in pixels from the middle of the board. For piece 2 at grid (0,
    // 2), with 100 pixels to a cell, the centre is (1, 2.5) cells, or (100, 250) from the corner
    // and (-100, 50) from the middle.
    const Rect bounds = level->PolygonDatas()[static_cast<std::size_t>(index)].gridBounds;
    board.MoveHeldCentre((grid + bounds.size() / 2) * board.polygonScale() - Vector2(200, 200));
  }

  // Declared before the board, which is given a reference to it, so that it is destroyed after the
  // board.
  std::unique_ptr<LevelData> level;
  BoardPieces board;
};

TEST_F(BoardPiecesTest, WithNoOtherPieceEveryPositionOverTheBoardIsValid) {
  board.Hold(Piece(2));
  // The centre sweeps from edge to edge, so the piece often hangs over the side. With its centre
  // at x -200 its left edge would be at cell -1, yet the position must still come out within 0..2.
  for (float x = -200; x < 200; x += 7.5f) {
    for (float y = -200; y < 200; y += 7.5f) {
      board.MoveHeldCentre(Vector2(x, y));
      Vector2 grid;
      ASSERT_TRUE(board.TryGetValidGridPosition(grid)) << x << ", " << y;
      EXPECT_GE(grid.x, 0);
      EXPECT_LE(grid.x, 2);  // a 2-wide piece fits at 0..2
      EXPECT_GE(grid.y, 0);
      EXPECT_LE(grid.y, 3);
    }
  }
}

TEST_F(BoardPiecesTest, RefusesAPositionTakenByAPlacedPiece) {
  Place(0, {1, 1});
  DragTo(1, {1, 1});  // the other diagonal on the same cell
  // Starts at a value no answer could have, to show that a refusal resets the result to (0, 0).
  Vector2 grid(7, 7);
  EXPECT_FALSE(board.TryGetValidGridPosition(grid));
  EXPECT_EQ(grid, Vector2(0, 0));

  DragTo(1, {2, 1});  // beside it, sharing an edge
  EXPECT_TRUE(board.TryGetValidGridPosition(grid));
  EXPECT_EQ(grid, Vector2(2, 1));

  // At (0, 1) it covers cells (0, 1) and (1, 1), and the second is taken.
  DragTo(2, {0, 1});  // the 2 x 1 rectangle over the square's cell
  EXPECT_FALSE(board.TryGetValidGridPosition(grid));
  DragTo(2, {0, 2});  // above it
  EXPECT_TRUE(board.TryGetValidGridPosition(grid));
  EXPECT_EQ(grid, Vector2(0, 2));
}

TEST_F(BoardPiecesTest, PiecesInTheTrayAndTheDraggedPieceItselfNeverBlock) {
  // The position alone matches the target cell; only isOnBoard keeps this piece from blocking.
  Piece(0).gridPosition = Vector2(1, 1);  // in the tray: isOnBoard stays false
  Place(1, {1, 1});
  DragTo(1, {1, 1});  // dragging the placed piece back over its own cell
  Vector2 grid;
  EXPECT_TRUE(board.TryGetValidGridPosition(grid));
  // With the other piece held, the placed piece 1 does block its cell.
  board.Hold(Piece(0));
  EXPECT_FALSE(board.CanPlaceActivePolygonOnGridAt({1, 1}));
  EXPECT_TRUE(board.CanPlaceActivePolygonOnGridAt({0, 0}));
}

TEST_F(BoardPiecesTest, CheckPolygonsOverlapTakesTheFirstPieceAtTheGivenPosition) {
  Place(1, {2, 2});
  // The second piece is taken at its own position, (2, 2). At (3, 2) the two share only an edge
  // and at (3, 3) only a corner, and neither counts as overlap.
  EXPECT_TRUE(board.CheckPolygonsOverlap(Piece(0), Piece(1), {2, 2}));
  EXPECT_FALSE(board.CheckPolygonsOverlap(Piece(0), Piece(1), {3, 2}));
  EXPECT_FALSE(board.CheckPolygonsOverlap(Piece(0), Piece(1), {3, 3}));
}

TEST_F(BoardPiecesTest, SelectsThePlacedPieceUnderAPointButNotAtATriangleCorner) {
  Place(0, {0, 0});
  Place(1, {1, 0});
  struct Case {
    const char* name;
    Vector2 point;
    int piece;  // -1: none
  };
  // Points are in grid cells from the board's lower-left corner. Edges belong to a piece but
  // triangle corners do not, even where another triangle of the piece meets that corner.
  const Case cases[] = {
      {"inside piece 0", {0.2f, 0.7f}, 0},
      {"inside piece 1", {1.8f, 0.7f}, 1},
      {"on the diagonal inside piece 0", {0.5f, 0.5f}, 0},
      {"on the shared edge: the lower index", {1, 0.5f}, 0},
      {"at a corner of both triangles of piece 0", {0, 0}, -1},
      {"at the corner of one triangle of piece 0 only", {0, 1}, -1},
      {"at the corner (1, 1) shared by all four triangles", {1, 1}, -1},
      {"over the empty board", {3, 3}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PolygonObject* selected = board.GetSelectedPolygonOnBoard(c.point);
    EXPECT_EQ(selected == nullptr ? -1 : selected->index, c.piece);
  }
}

TEST_F(BoardPiecesTest, AnUnplayableLevelRefusesEveryPositionAndSelectsNothing) {
  for (const char* text : {"", "{\"grid_size\":0,\"polygons\":[]}", "[1]"}) {
    SCOPED_TRACE(text);
    SetLevel(text);
    // SetLevel adds pieces only for polygons, so one is added by hand, to show that even a held
    // and placed piece gets no position and is not selected.
    PolygonObject& piece = board.Add(std::make_unique<PolygonObject>());
    piece.isOnBoard = true;
    board.Hold(piece);
    board.MoveHeldCentre(Vector2(0, 0));
    Vector2 grid(1, 1);
    EXPECT_FALSE(board.TryGetValidGridPosition(grid));
    EXPECT_EQ(grid, Vector2(0, 0));
    EXPECT_EQ(board.GetSelectedPolygonOnBoard({0.5f, 0.5f}), nullptr);
  }
}

// The pieces exist but Hold was not called, so both questions must answer no.
TEST_F(BoardPiecesTest, NoDraggedPieceMeansNoPosition) {
  Vector2 grid;
  EXPECT_FALSE(board.TryGetValidGridPosition(grid));
  EXPECT_FALSE(board.CanPlaceActivePolygonOnGridAt({0, 0}));
}

}  // namespace
}  // namespace quorrel
