/*
 * Fixes the placement rules with small cases worked out by hand: when two pieces overlap, when
 * segments cross, when a point lies in a triangle, and where a dropped piece snaps on the board.
 * Overlap rests on edges crossing strictly inside each other, so the segment cases explain the
 * piece cases. Most tests walk a table of named cases, and SCOPED_TRACE puts the name into a
 * failure. Symmetric questions are asked both ways round.
 */
#include "puzzle/placement.h"

#include <gtest/gtest.h>

#include "tests/puzzle/pieces.h"

namespace quorrel {
namespace {

using testing::Piece;
using testing::SquareFalling;
using testing::SquareRising;

// One row of the overlap table: two pieces, the grid position of each, and the expected answer,
// which must hold for either order of the pieces.
struct OverlapCase {
  const char* name;
  PolygonData a;
  Vector2 aAt;
  PolygonData b;
  Vector2 bAt;
  bool overlap;
};

TEST(Placement, PieceOverlapFollowsEdgeCrossings) {
  const PolygonData big = Piece(4, 4, {TriangleData({0, 0}, {4, 0}, {0, 4})});
  const PolygonData small = Piece(1, 1, {TriangleData({0, 0}, {1, 0}, {0, 1})});
  const PolygonData wide =
      Piece(2, 1, {TriangleData({0, 0}, {0, 1}, {2, 0}), TriangleData({0, 1}, {2, 1}, {2, 0})});
  // Only crossing edges count, which gives some answers that surprise. A piece laid exactly on an
  // equal one, or a triangle wholly inside another, gives false because no edges cross. Half a
  // cell apart gives true: the second square's left side at x = 0.5 cuts the first one's diagonal
  // at (0.5, 0.5).
  const OverlapCase cases[] = {
      {"shared edge", SquareRising(), {0, 0}, SquareRising(), {1, 0}, false},
      {"shared edge, other side", SquareFalling(), {2, 3}, SquareRising(), {2, 2}, false},
      {"shared corner", SquareRising(), {0, 0}, SquareFalling(), {1, 1}, false},
      {"identical diagonals on one cell", SquareRising(), {3, 3}, SquareRising(), {3, 3}, false},
      {"crossed diagonals on one cell", SquareRising(), {3, 3}, SquareFalling(), {3, 3}, true},
      {"triangle wholly inside a triangle", small, {1, 1}, big, {0, 0}, false},
      {"larger triangle around a smaller one", big, {0, 0}, small, {1, 1}, false},
      {"half a cell apart", SquareRising(), {0, 0}, SquareRising(), {0.5f, 0}, true},
      {"wide piece over a square", wide, {0, 0}, SquareFalling(), {1, 0}, true},
      {"wide piece beside a square", wide, {0, 0}, SquareFalling(), {2, 0}, false},
      {"far apart", wide, {0, 0}, SquareRising(), {5, 5}, false},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placement::PolygonsOverlap(c.a, c.aAt, c.b, c.bAt), c.overlap);
    EXPECT_EQ(placement::PolygonsOverlap(c.b, c.bAt, c.a, c.aAt), c.overlap);
  }
}

TEST(Placement, TriangleBoundsRejectBeforeAnyEdgeWork) {
  // Two triangles whose bounding rectangles only touch never overlap, even though the
  // rejection is all that looks at them.
  const TriangleData t({0, 0}, {1, 0}, {0, 1});
  // Shifted by 1, the second box starts at x = 1, just where the first one ends.
  EXPECT_FALSE(placement::TrianglesOverlap(t, t, {0, 0}, {1, 0}));
  EXPECT_FALSE(placement::TrianglesOverlap(t, t, {0, 0}, {0, -1}));
  // Here the boxes do overlap and the edges decide: the shifted left side at x = 0.25 crosses the
  // diagonal at (0.25, 0.25).
  EXPECT_TRUE(
      placement::TrianglesOverlap(t, TriangleData({0, 0}, {1, 1}, {0, 1}), {0.25f, 0}, {0, 0}));
}

TEST(Placement, SegmentsCrossOnlyStrictlyInsideBoth) {
  struct Case {
    const char* name;
    Vector2 a, b, c, d;
    bool cross;
  };
  // Touching, parallel and collinear segments all count as not crossing, which lets neighbouring
  // pieces share an edge. In the case that would cross if longer, the lines meet at (1.5, 1.5),
  // beyond the end of both segments.
  const Case cases[] = {
      {"an X", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {"meeting at an end point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, false},
      {"end point on the other segment", {0, 0}, {2, 0}, {1, 0}, {1, 2}, false},
      {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
      {"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
      {"would cross if longer", {0, 0}, {1, 1}, {3, 0}, {2, 1}, false},
      {"a zero-length segment", {1, 1}, {1, 1}, {0, 2}, {2, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placement::LinesIntersect(c.a, c.b, c.c, c.d), c.cross);
    EXPECT_EQ(placement::LinesIntersect(c.c, c.d, c.a, c.b), c.cross);
  }
}

TEST(Placement, PointInTriangleCountsEdgesButNotCorners) {
  struct Case {
    const char* name;
    Vector2 point;
    bool inside;
  };
  // Points on an edge are inside, but a point within 1e-5 of a corner is not. At 0.001 from the
  // corner the edge rule applies again.
  const Case cases[] = {
      {"inside", {0.5f, 0.5f}, true},
      {"on an edge", {1, 0}, true},
      {"on the long edge", {1, 1}, true},
      {"at a corner", {0, 0}, false},
      {"within 1e-5 of a corner", {2, 0.000005f}, false},
      {"just off a corner, on an edge", {2 - 0.001f, 0}, true},
      {"outside", {1.5f, 1.5f}, false},
  };
  const Vector2 c1(0, 0), c2(2, 0), c3(0, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placement::IsPointInTriangle(c.point, c1, c2, c3), c.inside);
    EXPECT_EQ(placement::IsPointInTriangle(c.point, c1, c3, c2), c.inside);  // winding is free
  }
  // The sign follows the turning direction of the three points, so swapping the last two flips it.
  // The size here is twice the triangle's area of 0.5.
  EXPECT_EQ(placement::Sign({0, 0}, {1, 0}, {0, 1}), 1.0f);
  EXPECT_EQ(placement::Sign({0, 0}, {0, 1}, {1, 0}), -1.0f);
}

TEST(Placement, SnapsToWholeCellsInsideTheBoard) {
  // A board of 100 pixels and 10 cells; a piece of 2 x 1 cells is 20 x 10 pixels.
  const placement::BoardFrame frame{100, 10};
  const Vector2 size(2, 1);
  struct Case {
    const char* name;
    Vector2 center;
    bool valid;
    Vector2 grid;
  };
  // Centres are measured from the middle of the board, so it runs from -50 up to but not including
  // 50. For {-15, -45} the piece's left side is at -15 - 10 + 50 = 25 pixels, or 2.5 cells, and
  // halves go to the even cell, 2. At 49.99 the left side would round to cell 9, but a piece 2
  // wide on 10 cells can start no further than 8.
  const Case cases[] = {
      {"2.5 goes to 2", {-15, -45}, true, {2, 0}},
      {"3.5 goes to 4", {-5, -45}, true, {4, 0}},
      {"4.5 goes to 4 upward too", {-40, 0}, true, {0, 4}},
      {"centre just inside the right edge pulls the piece in", {49.99f, 5}, true, {8, 5}},
      {"centre on the left edge counts as over the board", {-50, -50}, true, {0, 0}},
      {"centre on the right edge does not", {50, 0}, false, {0, 0}},
      {"centre on the top edge does not", {0, 50}, false, {0, 0}},
      {"centre just outside the left edge", {-50.01f, 0}, false, {0, 0}},
      {"centre just outside the bottom edge", {0, -50.01f}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from (9, 9) shows that a refused drop also writes the result, setting it to (0, 0).
    Vector2 grid(9, 9);
    EXPECT_EQ(placement::SnapToGrid(frame, c.center, size, grid), c.valid);
    EXPECT_EQ(grid, c.grid);
  }
  Vector2 grid(9, 9);
  // A board with no cells has no cell size to divide by; the drop is refused even though its
  // centre is over the board.
  EXPECT_FALSE(placement::SnapToGrid(placement::BoardFrame{100, 0}, {0, 0}, size, grid));
  EXPECT_EQ(grid, Vector2(0, 0));
}

}  // namespace
}  // namespace quorrel
