/*
 * Holds the level checker to the exact lines it reports, in their order, so a change of wording or
 * of the order of the checks shows up here. Most tests hand JSON text to Problems, which parses it
 * as a level and turns what CheckLevel finds into strings; an empty list means a sound level.
 * Broken levels come from fixture files or are written inline, mostly built so that one fault does
 * not set off other checks. The stricter form asked of generated levels goes through
 * CheckLevelText with options, and the triangle area functions are also tested directly.
 */
#include "puzzle/level_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

std::vector<std::string> Problems(const std::string& text) {
  LevelData level(MakeTextResource("level", text), "P", 0);
  std::vector<std::string> lines;
  for (const LevelProblem& p : CheckLevel(level)) lines.push_back(p.ToString());
  return lines;
}

// An unreadable fixture turns into empty text, which is a parse error for a level and not an empty
// but sound one.
std::string Fixture(const std::string& name) {
  return files::ReadText(testing::FixturePath("levels/" + name)).ValueOr("");
}

TEST(LevelCheck, TheExampleLevelIsSound) {
  EXPECT_EQ(Problems(Fixture("example.json")), std::vector<std::string>{});
}

TEST(LevelCheck, FindsTheProblemsOfEachBrokenFixture) {
  struct Case {
    const char* file;
    std::vector<std::string> problems;
  };
  // The overlapping fixture gets two lines from two separate tests, crossing edges and shared
  // area, and none about the total: areas can add up to the board's although pieces overlap. In
  // the last fixture the piece starts at y 2 and is 1 high, so it ends at 3 on a board that ends
  // at 2.
  const Case cases[] = {
      {"overlapping.json",
       {"piece 1: edges cross piece 0 at their solution positions",
        "piece 1: overlaps piece 0 by area 2 at their solution positions"}},
      {"gap.json", {"the pieces' areas add up to 2, the board's is 4, so they do not tile it"}},
      {"outside_board.json",
       {"piece 1: at its solution position (0, 2, 2, 1) it lies outside the board 0..2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Problems(Fixture(c.file)), c.problems);
  }
  const std::vector<std::string> malformed = Problems(Fixture("malformed.json"));
  ASSERT_EQ(malformed.size(), 1u);
  // Only the start is compared, since the JSON parser's own words follow it.
  EXPECT_EQ(malformed[0].rfind("malformed JSON: ", 0), 0u) << malformed[0];
}

TEST(LevelCheck, FindsPieceProblems) {
  struct Case {
    const char* name;
    std::string level;
    std::vector<std::string> problems;
  };
  // The totals follow from the corners. In the second case triangle 1 has area 0.75, which with
  // 0.5 makes 1.25. In the third, the thirteenth number starts a third triangle that is filled up
  // with zeros. In the fourth, triangles 0 and 2 only share the diagonal, so just the pairs with
  // triangle 1 are reported. In the fifth, strips of area 1 and 3 fill the board of 4, leaving the
  // half-cell position as the only fault.
  const Case cases[] = {
      {"a piece without triangles",
       R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]},)"
       R"({"bounds":[0,0,1,1]}]})",
       {"piece 1: has no triangles"}},
      {"a corner outside its bounds",
       R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1.5,1,0]}]})",
       {"piece 0: triangle 1: corner (1, 1.5) lies outside the bounds 1 x 1",
        "the pieces' areas add up to 1.25, the board's is 1, so they do not tile it"}},
      {"seven numbers leave a triangle without area",
       R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0,0]}]})",
       {"piece 0: triangle 2 has no area (a:(0, 0) - b:(0, 0) - c:(0, 0))"}},
      {"triangles of one piece overlapping",
       R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,1,0,0,0,0,1,1,1,0,1,1,1,1,0]}]})",
       {"piece 0: triangles 0 and 1 overlap by area 0.25",
        "piece 0: triangles 1 and 2 overlap by area 0.25",
        "the pieces' areas add up to 1.5, the board's is 1, so they do not tile it"}},
      {"a solution position off whole cells",
       R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,0.5],"triangle_points":[0,0,0,0.5,2,0.5,0,0,2,0.5,2,0]},)"
       R"({"bounds":[0,0.5,2,1.5],"triangle_points":[0,0,0,1.5,2,1.5,0,0,2,1.5,2,0]}]})",
       {"piece 1: its solution position (0, 0.5) is not on whole cells, where the board can never "
        "place it"}},
      {"a grid of no cells",
       R"({"grid_size":0,"polygons":[]})",
       {"\"grid_size\" is 0, it must be a whole number from 1 to 256"}},
      {"a wrong member type", R"({"grid_size":2,"polygons":{}})", {"\"polygons\" is not an array"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Problems(c.level), c.problems);
  }
}

TEST(LevelCheck, HoldsTheGeneratorToItsOwnForm) {
  LevelCheckOptions generated;
  generated.requireClockwise = true;
  generated.requireWholeCorners = true;
  struct Case {
    const char* name;
    std::string level;
    std::vector<std::string> problems;  // with the generator's form required; none without it
  };
  // Clockwise here means the order (0, 0), (0, 1), (1, 0); the second case swaps the last two
  // corners of triangle 0. The third case fans four triangles of area 0.25 around the middle of
  // the cell, so the board is filled and only the whole-corner rule objects, once per triangle.
  const Case cases[] = {
      {"clockwise on whole cells",
       R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]},)"
       R"({"bounds":[0,1,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})",
       {}},
      {"one triangle wound the other way",
       R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,1,0,0,1,0,1,1,1,1,0]}]})",
       {"piece 0: triangle 0 runs anticlockwise: the piece folds over itself"}},
      {"a corner in the middle of a cell",
       R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,0.5,0.5,0,1,1,1,0.5,0.5,)"
       R"(1,1,1,0,0.5,0.5,1,0,0,0,0.5,0.5]}]})",
       {"piece 0: triangle 0: corner (0.5, 0.5) is off the grid",
        "piece 0: triangle 1: corner (0.5, 0.5) is off the grid",
        "piece 0: triangle 2: corner (0.5, 0.5) is off the grid",
        "piece 0: triangle 3: corner (0.5, 0.5) is off the grid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same text first passes the plain check, which shows that the lines expected below come
    // from the two options alone.
    EXPECT_EQ(Problems(c.level), std::vector<std::string>{}) << "the game itself does not care";
    std::vector<std::string> lines;
    for (const LevelProblem& p : CheckLevelText(c.level, generated)) lines.push_back(p.ToString());
    EXPECT_EQ(lines, c.problems);
  }
}

TEST(LevelCheck, TrueAreaCatchesATriangleInsideAnotherThatTheGameRuleLetsThrough) {
  // Piece 1 lies wholly inside piece 0's big triangle: no edges cross, but it overlaps.
  const std::string level =
      R"({"grid_size":4,"polygons":[{"bounds":[0,0,4,4],"triangle_points":[0,0,0,4,4,0,0,4,4,4,4,0]},)"
      R"({"bounds":[1,1,1,1],"triangle_points":[0,0,0,1,1,0]}]})";
  // Piece 1 has its corners at (1, 1), (1, 2) and (2, 1) on the board, all short of the diagonal
  // where x + y is 4. No line about crossing edges is expected, only the shared area and the total
  // of 16 + 0.5.
  EXPECT_EQ(Problems(level),
            (std::vector<std::string>{
                "piece 1: overlaps piece 0 by area 0.5 at their solution positions",
                "the pieces' areas add up to 16.5, the board's is 16, so they do not tile it"}));
}

// Overlaps come as a few lines and a count, however many there are.
TEST(LevelCheck, ReportsTheFirstFewOverlapsAndCountsTheRest) {
  // Eight copies of one triangle make 8 * 7 / 2 = 28 overlapping pairs.
  std::string sameTriangle;
  for (int t = 0; t < 8; ++t) sameTriangle += std::string(t > 0 ? "," : "") + "0,0,0,1,1,0";
  const std::string stacked =
      R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[)" + sameTriangle +
      "]}]}";
  const std::vector<std::string> triangles = Problems(stacked);
  // Three named pairs, one line counting the other 25, and one line for the total area of 4 on a
  // board of 1.
  ASSERT_EQ(triangles.size(), 5u);
  EXPECT_EQ(triangles[0], "piece 0: triangles 0 and 1 overlap by area 0.5");
  EXPECT_EQ(triangles[1], "piece 0: triangles 0 and 2 overlap by area 0.5");
  // Pairs are ordered by their later triangle: 1 is held against 0 before 2 is held against 0 and
  // 1.
  EXPECT_EQ(triangles[2], "piece 0: triangles 1 and 2 overlap by area 0.5");
  EXPECT_EQ(triangles[3], "piece 0: 25 more pairs of its triangles overlap") << "28 pairs in all";

  std::string pieces;
  for (int p = 0; p < 5; ++p) {
    pieces += std::string(p > 0 ? "," : "") +
              R"({"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]})";
  }
  const std::vector<std::string> five = Problems(R"({"grid_size":1,"polygons":[)" + pieces + "]}");
  // Earlier pieces report overlaps of their own, so only the tail is compared. Piece 4 overlaps
  // pieces 0 to 3: three are named and the fourth is counted, so the limit starts afresh for each
  // piece.
  const std::vector<std::string> last(five.end() - 5, five.end());
  EXPECT_EQ(last, (std::vector<std::string>{
                      "piece 4: overlaps piece 0 by area 1 at their solution positions",
                      "piece 4: overlaps piece 1 by area 1 at their solution positions",
                      "piece 4: overlaps piece 2 by area 1 at their solution positions",
                      "piece 4: overlaps 1 more piece at their solution positions",
                      "the pieces' areas add up to 5, the board's is 1, so they do not tile it"}));
}

TEST(LevelCheck, IntersectionAreaOfTriangles) {
  const TriangleData unit({0, 0}, {1, 0}, {0, 1});
  const TriangleData clockwise({0, 0}, {0, 1}, {1, 0});
  EXPECT_DOUBLE_EQ(TriangleIntersectionArea(unit, {}, unit, {}), 0.5);
  // The same region with its corners in the opposite order: winding must not change the area or
  // its sign.
  EXPECT_DOUBLE_EQ(TriangleIntersectionArea(unit, {}, clockwise, {}), 0.5);
  // Moved right by 0.5, the two share a triangle with legs of 0.5, and 0.5 * 0.5 / 2 is 0.125.
  EXPECT_DOUBLE_EQ(TriangleIntersectionArea(unit, {}, unit, {0.5f, 0}), 0.125);
  EXPECT_DOUBLE_EQ(TriangleIntersectionArea(unit, {}, unit, {1, 0}), 0);  // touching at a corner
  const TriangleData other({1, 0}, {1, 1}, {0, 1});
  // The shared edge is a diagonal, where clipping may leave a rounding remainder, hence a
  // tolerance in place of an exact 0.
  EXPECT_NEAR(TriangleIntersectionArea(unit, {}, other, {}), 0, 1e-12);  // sharing an edge
  EXPECT_DOUBLE_EQ(TriangleArea(TriangleData({0, 0}, {4, 0}, {0, 3})), 6);
}

}  // namespace
}  // namespace quorrel
