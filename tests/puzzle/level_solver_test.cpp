#include "puzzle/level_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources.h"
#include "tests/puzzle/exhaustive_search.h"

namespace quorrel {
namespace {

// Pieces for hand-made levels, as level file members.
constexpr const char* kUnitSquare = R"("triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0])";
constexpr const char* kUnitSquareOtherDiagonal = R"("triangle_points":[0,0,1,1,1,0,0,0,0,1,1,1])";
constexpr const char* kDominoFlat = R"("triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0])";
// An L of three cells, the missing one top right.
constexpr const char* kCornerOfThree =
    R"("triangle_points":[0,0,0,2,1,2,0,0,1,2,1,1,0,0,1,1,2,1,0,0,2,1,2,0])";
// Half of a 2 x 1 rectangle, the right angle at the lower left.
constexpr const char* kHalfDomino = R"("triangle_points":[0,0,0,1,2,0])";

std::string Piece(const char* bounds, const char* triangles) {
  return std::string(R"({"bounds":)") + bounds + "," + triangles + "}";
}

std::string Level(int gridSize, const std::vector<std::string>& pieces) {
  std::string text =
      R"({"timestamp":0,"grid_size":)" + std::to_string(gridSize) + R"(,"polygons":[)";
  for (std::size_t i = 0; i < pieces.size(); ++i) text += (i > 0 ? "," : "") + pieces[i];
  return text + "]}";
}

LevelData Read(const std::string& text) {
  return LevelData(MakeTextResource("level", text), "P", 0);
}

std::int64_t ExhaustiveCount(const std::string& text) {
  LevelData level = Read(text);
  return static_cast<std::int64_t>(testing::ExhaustiveSearch(level).Fills().size());
}

TEST(LevelSolver, CountsTheSolutionsOfSmallLevels) {
  struct Case {
    const char* name;
    std::string level;
    std::int64_t solutions;
    bool other;  // a solution other than the pieces' own places is reported
  };
  const Case cases[] = {
      {"an L and the cell it leaves: one way",
       Level(2, {Piece("[0,0,2,2]", kCornerOfThree), Piece("[1,1,1,1]", kUnitSquare)}), 1, false},
      {"a bar with two cells: above or below it",
       Level(2, {Piece("[0,0,2,1]", kDominoFlat), Piece("[0,1,1,1]", kUnitSquare),
                 Piece("[1,1,1,1]", kUnitSquare)}),
       2, true},
      {"four unit squares: one way once swaps count once",
       Level(2, {Piece("[0,0,1,1]", kUnitSquare), Piece("[1,0,1,1]", kUnitSquare),
                 Piece("[0,1,1,1]", kUnitSquare), Piece("[1,1,1,1]", kUnitSquare)}),
       1, false},
      {"unit squares cut along either diagonal are still one shape",
       Level(2, {Piece("[0,0,1,1]", kUnitSquare), Piece("[1,0,1,1]", kUnitSquareOtherDiagonal),
                 Piece("[0,1,1,1]", kUnitSquareOtherDiagonal), Piece("[1,1,1,1]", kUnitSquare)}),
       1, false},
      {"two bars: swapping them changes nothing",
       Level(2, {Piece("[0,0,2,1]", kDominoFlat), Piece("[0,1,2,1]", kDominoFlat)}), 1, false},
      // Two halves with the right angle at the same corner never make a rectangle: pieces keep
      // their orientation. The areas add up, yet there is no way.
      {"pieces that can never cover the board",
       Level(2, {Piece("[0,0,2,1]", kDominoFlat), Piece("[0,1,2,1]", kHalfDomino),
                 Piece("[0,1,2,1]", kHalfDomino)}),
       0, false},
      {"areas that do not add up", Level(2, {Piece("[0,0,2,1]", kDominoFlat)}), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelData level = Read(c.level);
    const Result<SolveResult> solved = SolveLevel(level);
    ASSERT_TRUE(solved.ok()) << solved.error();
    const SolveResult& result = solved.value();
    EXPECT_EQ(result.solutions, c.solutions);
    EXPECT_EQ(result.solutions, ExhaustiveCount(c.level));
    EXPECT_FALSE(result.capped);
    EXPECT_EQ(result.intendedFound, c.solutions > 0);
    EXPECT_EQ(result.other.has_value(), c.other);
    if (c.solutions > 0) {
      EXPECT_GT(result.effort, 0u);
    }
  }
}

TEST(LevelSolver, TheOtherSolutionIsRealAndNamesEveryPiece) {
  LevelData level = Read(Level(2, {Piece("[0,0,2,1]", kDominoFlat), Piece("[0,1,1,1]", kUnitSquare),
                                   Piece("[1,1,1,1]", kUnitSquare)}));
  const SolveResult result = SolveLevel(level).ValueOr({});
  ASSERT_TRUE(result.other.has_value());
  const std::vector<Vector2> expected = {{0, 1}, {0, 0}, {1, 0}};
  EXPECT_EQ(*result.other, expected);
  EXPECT_TRUE(IsSolution(level.PolygonDatas(), level.GridSize(), *result.other));
}

// Sixteen cells in flat and upright bars, four of each: many ways, which the cap cuts short. The
// flat bars fill the left half, the upright ones the right half.
std::string MixedBars() {
  constexpr const char* kUpright = R"("triangle_points":[0,0,0,2,1,0,0,2,1,2,1,0])";
  return Level(4, {Piece("[0,0,2,1]", kDominoFlat), Piece("[0,1,2,1]", kDominoFlat),
                   Piece("[0,2,2,1]", kDominoFlat), Piece("[0,3,2,1]", kDominoFlat),
                   Piece("[2,0,1,2]", kUpright), Piece("[3,0,1,2]", kUpright),
                   Piece("[2,2,1,2]", kUpright), Piece("[3,2,1,2]", kUpright)});
}

TEST(LevelSolver, HonoursTheCapAndCountsAllBelowIt) {
  const std::string text = MixedBars();
  const std::int64_t all = ExhaustiveCount(text);
  ASSERT_GT(all, 5);
  LevelData level = Read(text);
  const SolveResult full = SolveLevel(level, SolveOptions{1000}).ValueOr({});
  EXPECT_EQ(full.solutions, all);
  EXPECT_FALSE(full.capped);
  EXPECT_TRUE(full.intendedFound);
  const SolveResult capped = SolveLevel(level, SolveOptions{5}).ValueOr({});
  EXPECT_EQ(capped.solutions, 5);
  EXPECT_TRUE(capped.capped);
  EXPECT_LT(capped.effort, full.effort);
  const SolveResult exact = SolveLevel(level, SolveOptions{all}).ValueOr({});
  EXPECT_EQ(exact.solutions, all);
  EXPECT_TRUE(exact.capped) << "at the cap the search stops without looking further";
  EXPECT_FALSE(exact.gaveUp);

  const SolveResult budget = SolveLevel(level, SolveOptions{1000, 4}).ValueOr({});
  EXPECT_TRUE(budget.gaveUp);
  EXPECT_EQ(budget.effort, 4u);
  EXPECT_LT(budget.solutions, all);
  EXPECT_FALSE(budget.capped);
}

// A bump on one piece reaches into its neighbour and a dent in another leaves a hole, both too
// thin for any raster point: the raster sees a perfect fill, the exact rules refuse it.
TEST(LevelSolver, ReportsOnlyFillsTheExactRulesConfirm) {
  const std::string text = Level(
      2,
      {Piece("[0,0,1.05,1]", R"("triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0,1,0,1,1,1.05,0.5])"),
       Piece("[1,0,1,1]", kUnitSquare), Piece("[0,1,1,1]", kUnitSquare),
       Piece("[1,1,1,1]", R"("triangle_points":[0,0,1,1,1,0,0,0,0.5,0.95,1,1,0,0,0,1,0.5,0.95])")});
  LevelData level = Read(text);
  const SolveResult result = SolveLevel(level).ValueOr({});
  EXPECT_EQ(result.solutions, 0);
  EXPECT_GE(result.refuted, 1);
  EXPECT_EQ(ExhaustiveCount(text), 0);
}

TEST(LevelSolver, PieceShapes) {
  const auto piece = [](const std::string& text) {
    LevelData level = Read(Level(2, {text}));
    return level.PolygonDatas().front();
  };
  EXPECT_TRUE(SamePieceShape(piece(Piece("[0,0,1,1]", kUnitSquare)),
                             piece(Piece("[1,1,1,1]", kUnitSquareOtherDiagonal))));
  EXPECT_FALSE(SamePieceShape(piece(Piece("[0,0,2,1]", kHalfDomino)),
                              piece(Piece("[0,0,2,1]", R"("triangle_points":[0,1,2,1,2,0])"))))
      << "the same triangle turned half way round";
  EXPECT_FALSE(SamePieceShape(piece(Piece("[0,0,2,1]", kDominoFlat)),
                              piece(Piece("[0,0,2,1]", kHalfDomino))));
}

TEST(LevelSolver, AnUnreadableLevelIsAnError) {
  LevelData level = Read("not json");
  const Result<SolveResult> result = SolveLevel(level);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("malformed JSON"), std::string::npos) << result.error();
}

// A board of polyominoes drawn as rows of letters, the top row first: each letter a piece, two
// triangles a cell.
std::string Polyominoes(const std::vector<std::string>& rows) {
  const int side = static_cast<int>(rows.size());
  std::map<char, std::vector<std::pair<int, int>>> cells;
  for (int r = 0; r < side; ++r) {
    for (int x = 0; x < side; ++x)
      cells[rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)]].emplace_back(x, r);
  }
  std::vector<std::string> pieces;
  for (const auto& [letter, own] : cells) {
    int x0 = side, y0 = side, x1 = 0, y1 = 0;
    for (const auto& [x, y] : own) {
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x + 1);
      y1 = std::max(y1, y + 1);
    }
    std::string triangles;
    for (const auto& [x, y] : own) {
      const int a = x - x0;
      const int b = y - y0;
      for (const int v : {a, b, a, b + 1, a + 1, b, a, b + 1, a + 1, b + 1, a + 1, b})
        triangles += (triangles.empty() ? "" : ",") + std::to_string(v);
    }
    const std::string bounds = "[" + std::to_string(x0) + "," + std::to_string(y0) + "," +
                               std::to_string(x1 - x0) + "," + std::to_string(y1 - y0) + "]";
    pieces.push_back(Piece(bounds.c_str(), ("\"triangle_points\":[" + triangles + "]").c_str()));
  }
  return Level(side, pieces);
}

SolveOptions Engines(SolveEngines engines, std::int64_t most = 1000) {
  SolveOptions options;
  options.maxSolutions = most;
  options.engines = engines;
  return options;
}

// Whichever engine counts, the count, whether the pieces' own places were met and whether another
// solution was are the same, and the other solution is one the plain search finds too.
TEST(LevelSolver, TheEnginesAgree) {
  const std::vector<std::pair<std::string, std::string>> levels = {
      {"an L and its cell",
       Level(2, {Piece("[0,0,2,2]", kCornerOfThree), Piece("[1,1,1,1]", kUnitSquare)})},
      {"a bar with two cells",
       Level(2, {Piece("[0,0,2,1]", kDominoFlat), Piece("[0,1,1,1]", kUnitSquare),
                 Piece("[1,1,1,1]", kUnitSquare)})},
      {"four unit squares, one shape",
       Level(2, {Piece("[0,0,1,1]", kUnitSquare), Piece("[1,0,1,1]", kUnitSquareOtherDiagonal),
                 Piece("[0,1,1,1]", kUnitSquareOtherDiagonal), Piece("[1,1,1,1]", kUnitSquare)})},
      {"halves that never make a rectangle",
       Level(2, {Piece("[0,0,2,1]", kDominoFlat), Piece("[0,1,2,1]", kHalfDomino),
                 Piece("[0,1,2,1]", kHalfDomino)})},
      {"flat and upright bars, four of each", MixedBars()},
      {"polyominoes, one way", Polyominoes({"AABB", "ACCB", "DDCB", "DEEE"})},
      {"polyominoes, several ways", Polyominoes({"AABBC", "DAEBC", "DDEEC", "FFGGH", "FIIGH"})},
      // Identical dominoes and squares in several groups: each set of places counts once.
      {"dominoes and squares of two groups", Polyominoes({"AABC", "DDBC", "EFGG", "EFHI"})},
  };
  struct Engine {
    const char* name;
    SolveEngines engines;
    bool bySat;
    bool byLinks;
  };
  const Engine engines[] = {{"SAT", SolveEngines::kSat, true, false},
                            {"dancing links", SolveEngines::kDancingLinks, false, true}};
  for (const auto& [name, text] : levels) {
    SCOPED_TRACE(name);
    LevelData level = Read(text);
    const auto fills = testing::ExhaustiveSearch(level).Fills();
    const SolveResult search = SolveLevel(level, Engines(SolveEngines::kSearch)).ValueOr({});
    EXPECT_FALSE(search.bySat || search.byLinks);
    EXPECT_EQ(search.solutions, static_cast<std::int64_t>(fills.size()));
    for (const Engine& e : engines) {
      SCOPED_TRACE(e.name);
      const SolveResult other = SolveLevel(level, Engines(e.engines)).ValueOr({});
      EXPECT_EQ(other.bySat, e.bySat);
      EXPECT_EQ(other.byLinks, e.byLinks) << "the engine took the level";
      EXPECT_EQ(other.solutions, search.solutions);
      EXPECT_EQ(other.intendedFound, search.intendedFound);
      EXPECT_EQ(other.other.has_value(), search.other.has_value());
      EXPECT_FALSE(other.capped || other.gaveUp);
      if (other.other) {
        EXPECT_TRUE(IsSolution(level.PolygonDatas(), level.GridSize(), *other.other));
      }
      // Capped, both stop at the cap.
      const SolveResult one = SolveLevel(level, Engines(e.engines, 1)).ValueOr({});
      EXPECT_EQ(one.solutions, std::min<std::int64_t>(1, search.solutions));
      EXPECT_EQ(one.capped, search.solutions >= 1);
    }
  }
}

// A level the search takes long on: the SAT solver gets turns, and the answer depends on the
// level alone, never on the machine's speed; a budget holds for both engines together.
TEST(LevelSolver, TakingTurnsGivesTheSameAnswerEveryTime) {
  // Sixty-four cells in dominoes and unit squares: a great many fills.
  std::vector<std::string> rows;
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  int next = 0;
  for (int r = 0; r < 8; ++r) {
    std::string row;
    for (int x = 0; x < 8; x += 2) {
      if ((r + x) % 4 == 0) {
        row += std::string(2, letters[next++]);
      } else {
        row += letters[next++];
        row += letters[next++];
      }
    }
    rows.push_back(row);
  }
  LevelData level = Read(Polyominoes(rows));
  const SolveResult first = SolveLevel(level, SolveOptions{100000}).ValueOr({});
  const SolveResult second = SolveLevel(level, SolveOptions{100000}).ValueOr({});
  EXPECT_GT(first.effort, 20000u) << "long enough for the SAT solver to take turns";
  EXPECT_EQ(first.solutions, second.solutions);
  EXPECT_EQ(first.effort, second.effort);
  EXPECT_EQ(first.bySat, second.bySat);
  EXPECT_EQ(first.other, second.other);

  const SolveResult budget = SolveLevel(level, SolveOptions{100000, 60000}).ValueOr({});
  EXPECT_TRUE(budget.gaveUp);
  EXPECT_LE(budget.effort, 60000u + 400u) << "past the budget by at most one conflict";
  EXPECT_LT(budget.solutions, first.solutions);
}

// Deciding uniqueness on a level the search takes long on (16 polyominoes on 12 x 12): the search
// starts again with the larger shapes first and all three engines take turns; the answer depends
// on the level alone, every engine alone agrees, and a budget holds for them together.
TEST(LevelSolver, TakingTurnsToDecideUniqueness) {
  LevelData level =
      Read(Polyominoes({"OOOOFFFFFFJJ", "OOOOOFFFFJJC", "OOOOHHHHDDDD", "OOOOHHNNDDDD",
                        "OOOOMMMMBBBB", "KKKPPPMMIIII", "KKKKPPPIIIII", "KKKGGGGGIIII",
                        "AAAAGGGIIIII", "EEAAAGGGIIII", "LLLLLGGGGIII", "LLLLLGGGGGGI"}));
  const SolveResult first = SolveLevel(level, SolveOptions{2}).ValueOr({});
  const SolveResult second = SolveLevel(level, SolveOptions{2}).ValueOr({});
  EXPECT_GT(first.effort, 20000u) << "long enough for the engines to take turns";
  EXPECT_EQ(first.solutions, 2);
  EXPECT_TRUE(first.capped);
  EXPECT_TRUE(first.intendedFound || first.other.has_value());
  EXPECT_EQ(first.effort, second.effort);
  EXPECT_EQ(first.bySat, second.bySat);
  EXPECT_EQ(first.byLinks, second.byLinks);
  EXPECT_EQ(first.other, second.other);
  for (const SolveEngines engines :
       {SolveEngines::kSearch, SolveEngines::kSat, SolveEngines::kDancingLinks}) {
    const SolveResult alone = SolveLevel(level, Engines(engines, 2)).ValueOr({});
    EXPECT_EQ(alone.solutions, 2) << static_cast<int>(engines);
    EXPECT_FALSE(alone.gaveUp) << static_cast<int>(engines);
  }
  const SolveResult budget = SolveLevel(level, SolveOptions{2, 25000}).ValueOr({});
  EXPECT_LE(budget.effort, 25000u + 400u) << "past the budget by at most one conflict";
  EXPECT_EQ(budget.gaveUp, budget.solutions < 2);
}

}  // namespace
}  // namespace quorrel
