// Cutting a piece in two and joining two pieces, against outlines where the answer is plain:
// squares, an L, pieces that only touch at a corner, a cut that would leave the piece.

#include "editor/outline_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/level_draft.h"

namespace quorrel {
namespace {

// Twice the area of this square is 8, the sum that both parts of an accepted cut must reach.
const Outline kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
// An L of three cells: the cell (1, 1) is missing.
const Outline kEll = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST(SplitOutline, CutsAlongAStraightLineInsideThePiece) {
  struct Case {
    const char* name;
    Outline outline;
    GridPoint a, b;
    // Doubled areas stay whole numbers even for triangles on the grid. A zero in firstArea is what
    // the loop below takes as a cut that must be refused.
    long long firstArea, secondArea;  // doubled; 0: refused
  };
  // The L has a doubled area of 6. Cutting it from (1,1) to (0,1) takes off the upper cell, 2, and
  // leaves the lower two, 4. The line from (2,1) to (1,2) runs through the missing cell, and the
  // one from (2,0) to (0,2) meets the inner corner (1,1) halfway, so both are refused.
  const Case cases[] = {
      {"corner to corner: two triangles", kSquare, {0, 0}, {2, 2}, 4, 4},
      {"edge middle to edge middle: two halves", kSquare, {1, 0}, {1, 2}, 4, 4},
      {"corner to an edge's middle", kSquare, {0, 0}, {2, 1}, 2, 6},
      {"the L's inner corner to its outer edge", kEll, {1, 1}, {0, 1}, 2, 4},
      {"along an edge: no cut", kSquare, {0, 0}, {2, 0}, 0, 0},
      {"a point not on the outline", kSquare, {0, 0}, {1, 1}, 0, 0},
      {"one point twice", kSquare, {0, 0}, {0, 0}, 0, 0},
      {"across the L's missing cell", kEll, {2, 1}, {1, 2}, 0, 0},
      {"a cut that touches the outline on its way", kEll, {2, 0}, {0, 2}, 0, 0},
  };
  for (const Case& c : cases) {
    const auto parts = SplitOutline(c.outline, c.a, c.b);
    if (c.firstArea == 0) {
      EXPECT_FALSE(parts.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(parts.has_value()) << c.name;
    // The sign of the area depends on the direction of the outline, and either part may come
    // first, so absolute values are compared in sorted order.
    std::vector<long long> areas = {std::abs(DoubledArea(parts->first)),
                                    std::abs(DoubledArea(parts->second))};
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, (std::vector<long long>{std::min(c.firstArea, c.secondArea),
                                             std::max(c.firstArea, c.secondArea)}))
        << c.name;
    for (const Outline* part : {&parts->first, &parts->second}) {
      // A cut can turn an old corner into a point on a straight run. In the L cut from (1,1) to
      // (0,1), the lower part has (1,1) between (2,1) and (0,1), and it must be dropped.
      EXPECT_EQ(WithoutStraightCorners(*part), *part) << c.name << ": no straight corners";
      EXPECT_TRUE(OnOutline(*part, c.a) && OnOutline(*part, c.b)) << c.name;
    }
  }
}

TEST(MergeOutlines, JoinsPiecesThatShareAStretchOfOutline) {
  struct Case {
    const char* name;
    Outline a, b;
    std::size_t corners;  // of the merged outline; 0: refused
  };
  // The corner counts show that the shared stretch is gone and its ends are tidied. Two cells side
  // by side lose (1,0) and (1,1), which now lie on straight edges, and keep 4 corners. The cell on
  // the longer edge makes an L with 6. The two triangles run in opposite directions and still have
  // to join.
  const Case cases[] = {
      {"two cells side by side",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
       4},
      {"a cell beside part of a longer edge",
       {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
       {{0, 1}, {1, 1}, {1, 2}, {0, 2}},
       6},
      {"two triangles of a square, drawn either way round",
       {{0, 0}, {2, 0}, {2, 2}},
       {{0, 0}, {0, 2}, {2, 2}},
       4},
      {"touching only at a corner",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
       0},
      {"apart", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{3, 3}, {4, 3}, {4, 4}, {3, 4}}, 0},
      {"overlapping", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 0}, {3, 0}, {3, 2}, {1, 2}}, 0},
  };
  for (const Case& c : cases) {
    const std::optional<Outline> merged = MergeOutlines(c.a, c.b);
    if (c.corners == 0) {
      EXPECT_FALSE(merged.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(merged.has_value()) << c.name;
    EXPECT_EQ(merged->size(), c.corners) << c.name;
    // Equal sums mean the join neither lost area nor counted any twice.
    EXPECT_EQ(std::abs(DoubledArea(*merged)),
              std::abs(DoubledArea(c.a)) + std::abs(DoubledArea(c.b)))
        << c.name;
  }
}

TEST(LevelDraft, SplitAndMergeAreChangesUndoTakesBack) {
  LevelDraft draft(2);
  for (const GridPoint& p : kSquare) ASSERT_TRUE(draft.Press(p));
  ASSERT_TRUE(draft.Press(kSquare.front()));
  EXPECT_FALSE(draft.SplitPiece({0, 0}, {1, 1})) << "the second point is not on the outline";
  // The cut at x = 1 makes two halves, which is why the points at x = 0.5 and 1.5 find different
  // pieces below.
  ASSERT_TRUE(draft.SplitPiece({1, 0}, {1, 2}));
  ASSERT_EQ(draft.pieces().size(), 2u);
  EXPECT_TRUE(draft.Analyse().problems.empty()) << "the halves still cover the board";
  const std::optional<std::size_t> left = draft.PieceAt({0.5f, 1});
  const std::optional<std::size_t> right = draft.PieceAt({1.5f, 1});
  ASSERT_TRUE(left && right);
  EXPECT_NE(*left, *right);
  EXPECT_FALSE(draft.PieceAt({1, 1}).has_value()) << "on the cut is inside neither";
  ASSERT_TRUE(draft.MergePieces(*left, *right));
  ASSERT_EQ(draft.pieces().size(), 1u);
  EXPECT_EQ(std::abs(DoubledArea(draft.pieces()[0])), 8);
  // The ends of the former cut, (1,0) and (1,2), lie on straight edges after the merge and must
  // not remain as corners.
  EXPECT_EQ(draft.pieces()[0].size(), 4u);
  // The first undo takes back the merge and the second the split, ending at the outline exactly as
  // it was pressed.
  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(draft.pieces().size(), 2u);
  ASSERT_TRUE(draft.Undo());
  EXPECT_EQ(draft.pieces().size(), 1u);
  EXPECT_EQ(draft.pieces()[0], kSquare);
}

}  // namespace
}  // namespace quorrel
