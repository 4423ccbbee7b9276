// The editor's draft: outlines drawn point by point, closed into pieces, changed and taken back,
// and the level file it makes, as the level check and the solver see it.

#include "editor/level_draft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_data.h"

namespace quorrel {
namespace {

// Presses each point in turn and then the first again, closing the outline.
void Draw(LevelDraft& draft, const std::vector<GridPoint>& outline) {
  for (const GridPoint& p : outline) ASSERT_TRUE(draft.Press(p));
  ASSERT_TRUE(draft.Press(outline.front()));
}

const std::vector<std::vector<GridPoint>> kQuarters = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                                       {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
                                                       {{0, 1}, {1, 1}, {1, 2}, {0, 2}},
                                                       {{1, 1}, {2, 1}, {2, 2}, {1, 2}}};

TEST(LevelDraft, FourQuartersMakeALevelWithOneSolution) {
  LevelDraft draft(2);
  EXPECT_EQ(draft.Analyse().problems,
            std::vector<std::string>{"no piece yet: press grid points to draw one"});
  for (const auto& quarter : kQuarters) Draw(draft, quarter);
  EXPECT_TRUE(draft.drawing().empty());
  ASSERT_EQ(draft.pieces().size(), 4u);
  const DraftAnalysis analysis = draft.Analyse();
  EXPECT_TRUE(analysis.problems.empty()) << analysis.problems.front();
  EXPECT_EQ(analysis.solutions, 1);
  const Result<std::string> text = draft.LevelText(0);
  ASSERT_TRUE(text.ok()) << text.error();
  LevelData level(MakeTextResource("drawn", text.value()), "p", 0);
  EXPECT_TRUE(CheckLevel(level).empty());
  EXPECT_EQ(level.GridSize(), 2);
}

TEST(LevelDraft, PressesThatWouldBreakAnOutlineChangeNothing) {
  LevelDraft draft(3);
  ASSERT_TRUE(draft.Press({0, 0}));
  ASSERT_TRUE(draft.Press({2, 0}));
  EXPECT_FALSE(draft.Press({2, 0})) << "a corner already in the outline";
  EXPECT_FALSE(draft.Press({4, 0})) << "off the board";
  EXPECT_FALSE(draft.Press({-1, 1})) << "off the board";
  EXPECT_FALSE(draft.Press({0, 0})) << "two corners cannot close into a piece";
  EXPECT_EQ(draft.drawing().size(), 2u);
  EXPECT_TRUE(draft.pieces().empty());
}

TEST(LevelDraft, UndoAndRedoWalkEveryChange) {
  LevelDraft draft(2);
  Draw(draft, kQuarters[0]);  // five presses
  ASSERT_TRUE(draft.MoveCorner(0, 2, {2, 2}));
  EXPECT_EQ(draft.pieces()[0][2], (GridPoint{2, 2}));
  ASSERT_TRUE(draft.DeletePiece(0));
  EXPECT_TRUE(draft.pieces().empty());
  ASSERT_TRUE(draft.Undo());  // the piece is back, its corner moved
  ASSERT_EQ(draft.pieces().size(), 1u);
  EXPECT_EQ(draft.pieces()[0][2], (GridPoint{2, 2}));
  ASSERT_TRUE(draft.Undo());  // the corner back
  EXPECT_EQ(draft.pieces()[0][2], (GridPoint{1, 1}));
  ASSERT_TRUE(draft.Undo());  // the piece open again, its four corners drawn
  EXPECT_TRUE(draft.pieces().empty());
  EXPECT_EQ(draft.drawing().size(), 4u);
  ASSERT_TRUE(draft.Redo());
  EXPECT_EQ(draft.pieces().size(), 1u);
  // A new change drops what could have been redone.
  ASSERT_TRUE(draft.Press({1, 1}));
  EXPECT_FALSE(draft.CanRedo());
  while (draft.Undo()) {
  }
  EXPECT_TRUE(draft.pieces().empty());
  EXPECT_TRUE(draft.drawing().empty());
}

TEST(LevelDraft, ALevelFileOpensAsTheOutlinesOfItsPieces) {
  LevelDraft drawn(2);
  for (const auto& quarter : kQuarters) Draw(drawn, quarter);
  // An L of three cells and one square, a piece with a corner on a straight run of edges.
  LevelDraft l(2);
  Draw(l, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  Draw(l, {{1, 1}, {2, 1}, {2, 2}, {1, 2}});
  for (LevelDraft* draft : {&drawn, &l}) {
    LevelData level(MakeTextResource("f", draft->LevelText(0).value()), "p", 0);
    const Result<LevelDraft> opened = LevelDraft::FromLevel(level);
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_EQ(opened.value().pieces().size(), draft->pieces().size());
    // The same corners, whichever corner the outline was traced from.
    for (std::size_t i = 0; i < draft->pieces().size(); ++i) {
      auto corners = [](std::vector<GridPoint> points) {
        std::sort(points.begin(), points.end(),
                  [](GridPoint a, GridPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return points;
      };
      EXPECT_EQ(corners(opened.value().pieces()[i]), corners(draft->pieces()[i])) << i;
    }
  }
}

TEST(LevelDraft, OverlapsAndGapsAreListedAsTheCheckSaysThem) {
  LevelDraft draft(2);
  Draw(draft, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  Draw(draft, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  const DraftAnalysis analysis = draft.Analyse();
  ASSERT_FALSE(analysis.problems.empty());
  EXPECT_NE(analysis.problems.front().find("overlaps piece 0"), std::string::npos)
      << analysis.problems.front();
  EXPECT_EQ(analysis.solutions, -1) << "no search for a level that cannot be played";
}

}  // namespace
}  // namespace quorrel
