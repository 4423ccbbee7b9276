// quorrel-levels render drawn for real (offscreen) and read back, and the outline's edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"
#include "tools/render_layout.h"
#include "tools/render_outline.h"
#include "tools/render_palette.h"

namespace quorrel {
namespace {

using testing::FixturePath;
using testing::RunLevelsTool;
using tools::SheetLayout;

// Board side in pixels. The tests that read single pixels pass it both to the command as --size
// and to SheetLayout::For; with two different values, On would point at the wrong pixels.
constexpr int kBoard = 256;

// A bar with two unit squares over it; the bar may also lie above them.
constexpr const char* kTwoWays =
    R"({"timestamp":0,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]},)"
    R"({"bounds":[0,1,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]},)"
    R"({"bounds":[1,1,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]}]})";

std::string Level(const std::string& name) {
  return FixturePath("levels/" + name);
}

using testing::Picture;

::testing::AssertionResult Near(Color32 actual, Color expected, int tolerance = 3) {
  // Within quorrel, testing is the project's own namespace, so this calls the helper there and not
  // this function again. That is also why gtest's names are written with leading colons.
  return testing::Near(actual, Color32::FromColor(expected), tolerance);
}

// A point of board `index` given as a fraction of the board from its lower-left corner, as the
// level files measure it.
struct BoardPoint {
  // Picture pixels, with y growing downwards.
  int x;
  int y;
};
// Turns y over, because levels measure upwards from the lower edge and picture rows count
// downwards. With a 256 pixel board, (0.25, 0.75) lands 64 pixels right of the board's left edge
// and 64 below its top. Keep fx below 1 and fy above 0: at those limits the offset is 256, one
// pixel past the board. The layout must have been made for kBoard.
BoardPoint On(const SheetLayout& layout, std::size_t index, float fx, float fy) {
  return {layout.BoardLeft(index) + static_cast<int>(fx * kBoard),
          layout.BoardTop(index) + static_cast<int>((1 - fy) * kBoard)};
}

TEST(RenderCommand, DrawsTheExampleLevelSolvedWithGridOutlinesAndName) {
  testing::TempFolder folder;
  const std::string out = folder.File("example.png");
  const auto run =
      RunLevelsTool({"render", Level("example.json"), "-o", out, "--size", std::to_string(kBoard)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Picture picture = Picture::Load(out);
  const SheetLayout layout = SheetLayout::For(1, kBoard);
  // The size is asserted before any pixel is read, because the sampled points come from this
  // layout and mean nothing in a picture laid out otherwise.
  ASSERT_EQ(picture.width, layout.width);
  ASSERT_EQ(picture.height, layout.height);

  // The example's 2 × 2 board: piece 0 is the lower row, piece 1 the upper one.
  const BoardPoint inPiece0 = On(layout, 0, 0.25f, 0.25f);
  // Both points are centres of grid cells, away from the grid lines and outlines that run along
  // the cell edges.
  const BoardPoint inPiece1 = On(layout, 0, 0.25f, 0.75f);
  EXPECT_TRUE(Near(picture.At(inPiece0.x, inPiece0.y), tools::PieceColor(0)));
  EXPECT_TRUE(Near(picture.At(inPiece1.x, inPiece1.y), tools::PieceColor(1)));
  // The tolerance of 20, far wider than the usual 3, demands that the two colours differ clearly
  // and not just by a few steps.
  EXPECT_FALSE(Near(picture.At(inPiece0.x, inPiece0.y), tools::PieceColor(1), 20))
      << "pieces look alike";
  // The inner vertical grid line crosses both pieces; the line between the pieces is their outline.
  const BoardPoint onGridLine = On(layout, 0, 0.5f, 0.25f);
  // Half height is a cell edge of the 2 × 2 grid as well, so this point also shows that the
  // outline wins over a grid line in the same place.
  const BoardPoint onBoundary = On(layout, 0, 0.25f, 0.5f);
  EXPECT_TRUE(Near(picture.At(onGridLine.x, onGridLine.y), tools::kGridLineColor));
  EXPECT_TRUE(Near(picture.At(onBoundary.x, onBoundary.y), tools::kOutlineColor));
  EXPECT_TRUE(Near(picture.At(1, 1), tools::kSheetBackground));

  // The file name is written in the band under the board.
  int brightest = 0;
  // Where the letters fall is not known here, so the whole band is searched. A single pixel with
  // green above 180 counts as writing; the words themselves are not checked.
  for (int y = layout.LabelTop(0); y < layout.LabelTop(0) + layout.labelBand; ++y) {
    for (int x = 0; x < picture.width; ++x)
      brightest = std::max(brightest, int(picture.At(x, y).g));
  }
  EXPECT_GT(brightest, 180);
}

TEST(RenderCommand, SeveralFilesMakeOneSheetOfBoards) {
  testing::TempFolder folder;
  const std::string one = folder.File("one.png");
  const std::string two = folder.File("two.png");
  const std::string size = std::to_string(kBoard);
  ASSERT_EQ(RunLevelsTool({"render", Level("example.json"), "-o", one, "--size", size}).exitCode,
            0);
  const std::string twoWays = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(twoWays, kTwoWays));
  const auto run =
      RunLevelsTool({"render", Level("example.json"), twoWays, "-o", two, "--size", size});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Picture single = Picture::Load(one);
  const Picture sheet = Picture::Load(two);
  // A width of 0 would let the comparison below pass as 0 = 2 × 0 if the sheet were empty too.
  ASSERT_GT(single.width, 0);
  // Exactly double the width means that neighbouring boards do not share a margin.
  EXPECT_EQ(sheet.width, 2 * single.width);
  EXPECT_EQ(sheet.height, single.height);
  // The second board holds the second file's first piece; nothing of it spills over the first.
  const SheetLayout layout = SheetLayout::For(2, kBoard);
  // The second file's piece 0 is the bar along the lower half, and this point lies inside it, 25
  // pixels from the left and 230 from the top of the board.
  const BoardPoint second = On(layout, 1, 0.1f, 0.1f);
  EXPECT_TRUE(Near(sheet.At(second.x, second.y), tools::PieceColor(0)));
  const BoardPoint first = On(layout, 0, 0.25f, 0.75f);
  EXPECT_TRUE(Near(sheet.At(first.x, first.y), tools::PieceColor(1)));
}

TEST(RenderCommand, ReportsBadFilesAndDrawsWhatItCan) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    // In these cases 1 means that some file failed but a picture was still made, and 2 that there
    // was nothing to draw.
    int exitCode;
    std::vector<std::string> errors;  // each must appear on standard error
    bool written;
  };
  const std::vector<Case> cases = {
      {"one good, one malformed",
       {Level("example.json"), Level("malformed.json")},
       1,
       {"malformed.json: malformed JSON: "},
       true},
      {"one good, one missing",
       {"missing.json", Level("example.json")},
       1,
       {"missing.json: "},
       true},
      {"one good, one failing the level check",
       {Level("overlapping.json"), Level("example.json")},
       1,
       {"overlapping.json: piece 1: edges cross piece 0 at their solution positions (and 1 more "
        "problems"},
       true},
      {"nothing readable",
       {Level("malformed.json"), "missing.json"},
       2,
       {"malformed.json: malformed JSON: ", "missing.json: ", "nothing was drawn"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a new folder, so the count of entries at the end sees only what this run left:
    // 1 for the sheet, 0 when nothing was drawn.
    testing::TempFolder folder;
    const std::string out = folder.File("sheet.png");
    std::vector<std::string> args = {"render", "-o", out, "--size", "64"};
    // The files follow the options here, while other tests put them first, so both orders are
    // tried.
    args.insert(args.end(), c.files.begin(), c.files.end());
    const auto run = RunLevelsTool(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    for (const std::string& e : c.errors) EXPECT_NE(run.err.find(e), std::string::npos) << run.err;
    EXPECT_EQ(files::Exists(out), c.written);
    if (c.written) {
      // One board wide: a file that fails leaves no empty place on the sheet. The 64 has to match
      // the --size given above.
      EXPECT_EQ(Picture::Load(out).width, SheetLayout::For(1, 64).width) << "only the good file";
    }
    // Nothing half-written is left beside the picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}),
              c.written ? 1 : 0);
  }
}

TEST(RenderCommand, RefusesOutputsItMustNotWrite) {
  testing::TempFolder folder;
  const std::string level = folder.File("level.json");
  // The level is copied because one case names it as the output. If the command did overwrite it,
  // the shared fixture would still be whole.
  const std::string text = files::ReadText(Level("example.json")).ValueOr("");
  ASSERT_TRUE(files::WriteText(level, text));
  struct Case {
    const char* name;
    std::string output;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"missing folder", folder.File("no/such/folder/out.png"), "does not exist"},
      {"a folder", folder.path(), "is a folder"},
      {"a level file", level, "is one of the level files"},
      {"an empty name", "", "the output file name is empty"},
      {"another kind of picture", folder.File("out.jpg"), "give a name ending in .png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunLevelsTool({"render", level, "-o", c.output});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  // This is the first folder of the missing path. It must not exist, as the command should refuse
  // such a path without creating folders for it.
  EXPECT_FALSE(files::Exists(folder.File("no")));
  EXPECT_EQ(files::ReadText(level).ValueOr(""), text);
  // The level and the output name are both acceptable here, which leaves the size as the reason
  // for the refusal.
  EXPECT_EQ(RunLevelsTool({"render", level, "-o", folder.File("x.png"), "--size", "8"}).exitCode, 2)
      << "a board too small to see";
}

TEST(RenderCommand, SecondDrawsAnotherSolutionBesideTheFirst) {
  testing::TempFolder folder;
  const std::string twoWays = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(twoWays, kTwoWays));
  const std::string out = folder.File("sheet.png");
  const auto run = RunLevelsTool({"render", twoWays, Level("example.json"), "--second", "-o", out,
                                  "--size", std::to_string(kBoard)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Picture sheet = Picture::Load(out);
  // Two files give three boards: 0 is the example, 1 is two_ways.json as solved and 2 its other
  // solution. The example comes first although it was passed last, because the sheet is ordered by
  // name.
  const SheetLayout layout =
      SheetLayout::For(3, kBoard);  // the example (first by name) has one solution only
  ASSERT_EQ(sheet.width, layout.width);
  ASSERT_EQ(sheet.height, layout.height);
  const BoardPoint solved = On(layout, 1, 0.1f, 0.1f);
  EXPECT_TRUE(Near(sheet.At(solved.x, solved.y), tools::PieceColor(0)))
      << "the bar at its own place, below";
  const BoardPoint other = On(layout, 2, 0.1f, 0.9f);
  EXPECT_TRUE(Near(sheet.At(other.x, other.y), tools::PieceColor(0))) << "beside it, the bar above";
  const BoardPoint below = On(layout, 2, 0.1f, 0.1f);
  // The two squares are alike, so swapping them would tile the board just as well. The test
  // expects piece 1 to stay on the left.
  EXPECT_TRUE(Near(sheet.At(below.x, below.y), tools::PieceColor(1)));
  const BoardPoint example = On(layout, 0, 0.25f, 0.75f);
  EXPECT_TRUE(Near(sheet.At(example.x, example.y), tools::PieceColor(1)));
}

TEST(RenderCommand, SheetsSortNamesNaturally) {
  testing::TempFolder folder;
  const std::string example = files::ReadText(Level("example.json")).ValueOr("");
  ASSERT_TRUE(files::WriteText(folder.File("g.json"), example));
  ASSERT_TRUE(files::WriteText(folder.File("g_10.json"), example));
  // Only g_2.json holds the other level, so its board can be told by colour: at (0.75, 0.75) it
  // shows piece 2, where the example shows piece 1.
  ASSERT_TRUE(files::WriteText(folder.File("g_2.json"), kTwoWays));
  const std::string out = folder.File("sheet.png");
  // The files are passed in plain character order, which puts g_10 before g_2. Neither keeping the
  // arguments as given nor a simple text sort would therefore pass.
  const auto run =
      RunLevelsTool({"render", folder.File("g.json"), folder.File("g_10.json"),
                     folder.File("g_2.json"), "-o", out, "--size", std::to_string(kBoard)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Picture sheet = Picture::Load(out);
  const SheetLayout layout = SheetLayout::For(3, kBoard);
  // g_2 (two squares on top, piece 2 at the upper right) comes second, before g_10.
  for (std::size_t board = 0; board < 3; ++board) {
    const BoardPoint p = On(layout, board, 0.75f, 0.75f);
    EXPECT_TRUE(Near(sheet.At(p.x, p.y), tools::PieceColor(board == 1 ? 2 : 1)))
        << "board " << board;
  }
}

// Edges as unordered pairs of rounded corners, sorted, so that sets compare.
using Segment = std::pair<std::pair<int, int>, std::pair<int, int>>;
std::vector<Segment> Normalised(const std::vector<tools::OutlineEdge>& edges) {
  std::vector<Segment> out;
  for (const auto& e : edges) {
    std::pair<int, int> a{int(std::lround(e.a.x * 10)), int(std::lround(e.a.y * 10))};
    std::pair<int, int> b{int(std::lround(e.b.x * 10)), int(std::lround(e.b.y * 10))};
    // The smaller corner goes first, so an edge from (20, 0) to (0, 0) is stored as (0, 0) to (20,
    // 0), whichever way it was reported.
    out.push_back(a < b ? Segment{a, b} : Segment{b, a});
  }
  // Sorting removes the order of discovery but keeps duplicates, so an edge reported twice still
  // fails the comparison.
  std::sort(out.begin(), out.end());
  return out;
}

// Each inner list must hold six numbers, the x and y of three corners. Only the triangles are set,
// so the outline has to be found from them alone.
PolygonData Piece(const std::vector<std::vector<float>>& triangles) {
  PolygonData piece;
  for (const auto& t : triangles) {
    TriangleData tri;
    tri.p1 = {t[0], t[1]};
    tri.p2 = {t[2], t[3]};
    tri.p3 = {t[4], t[5]};
    piece.triangles.push_back(tri);
  }
  return piece;
}

TEST(PieceOutline, FindsTheOuterEdgesOfATriangulatedPiece) {
  // Corners in tenths of a grid unit.
  const std::vector<Segment> square = {
      {{0, 0}, {0, 20}}, {{0, 0}, {20, 0}}, {{0, 20}, {20, 20}}, {{20, 0}, {20, 20}}};
  struct Case {
    const char* name;
    // In grid units, while the expected edges are in tenths: a side of length 2 here is 20 there.
    std::vector<std::vector<float>> triangles;
    // Must be written as Normalised returns it, with the smaller corner first in each edge and the
    // edges sorted, or a correct outline would not compare equal.
    std::vector<Segment> expected;
  };
  // In the first case both triangles have the diagonal from (0, 0) to (2, 2), so it drops out and
  // four sides remain. In the L, the rectangle's top runs from x 0 to 2 and the square covers 0 to
  // 1, which leaves 10 to 20 in tenths. Its left side stays two edges, as edges in one line are
  // not joined. The flat triangle must neither remove the square's lower side nor split it at x 1.
  const std::vector<Case> cases = {
      {"two halves of a square", {{0, 0, 2, 0, 2, 2}, {0, 0, 2, 2, 0, 2}}, square},
      // Two triangles meet the middle of the third's long side: that side is inside, though no
      // other triangle has it whole.
      {"a corner on a neighbour's side",
       {{0, 0, 2, 0, 2, 2}, {0, 0, 1, 1, 0, 2}, {1, 1, 2, 2, 0, 2}},
       square},
      {"a flat triangle adds nothing",
       {{0, 0, 2, 0, 2, 2}, {0, 0, 2, 2, 0, 2}, {0, 0, 1, 0, 2, 0}},
       square},
      // An L: the rectangle's top side is half shared with the square above it.
      {"part of a side shared",
       {{0, 0, 2, 0, 2, 1}, {0, 0, 2, 1, 0, 1}, {0, 1, 1, 1, 1, 2}, {0, 1, 1, 2, 0, 2}},
       {{{0, 0}, {0, 10}},
        {{0, 0}, {20, 0}},
        {{0, 10}, {0, 20}},
        {{0, 20}, {10, 20}},
        {{10, 10}, {10, 20}},
        {{10, 10}, {20, 10}},
        {{20, 0}, {20, 10}}}},
      {"fractional corners",
       {{0, 0, 0.3f, 0, 0.3f, 0.7f}},
       {{{0, 0}, {3, 0}}, {{0, 0}, {3, 7}}, {{3, 0}, {3, 7}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing whole lists catches inner edges left in as well as outer ones that are missing.
    EXPECT_EQ(Normalised(tools::BoundaryEdges(Piece(c.triangles))), c.expected);
  }
}

}  // namespace
}  // namespace quorrel
