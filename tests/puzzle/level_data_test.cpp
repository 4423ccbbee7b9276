/*
 * Tests how a level's JSON text becomes a grid size, a timestamp and pieces made of triangles, and
 * what is left when the text is refused. Level wraps a text as a resource, and the first getter
 * that needs the content sets off the parsing. A table of texts covers accepted forms and exact
 * error messages, with separate tests for the size limits and for point lists that end in the
 * middle of a triangle. The last tests use CountingResource to show that the resource is read at
 * most once, and not at all for the level's id.
 */
#include "puzzle/level_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/common/temp_folder.h"
#include "tests/puzzle/counting_resource.h"

namespace quorrel {
namespace {

// Two strips, each 2 wide and 1 high, stacked on a board of 2. Six numbers make a triangle, as x
// and y of three corners, so twelve give two.
const char* const kExample =
    R"({"timestamp":0,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]},)"
    R"({"bounds":[0,1,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})";

LevelData Level(std::string text) {
  return LevelData(MakeTextResource("level", std::move(text)), "P", 0);
}

TEST(LevelData, ExampleFileGivesTwoPiecesOfTwoTriangles) {
  LevelData level = Level(kExample);
  EXPECT_EQ(level.GridSize(), 2);
  // The number 0 in the JSON comes back as text, because a timestamp may also be a string.
  EXPECT_EQ(level.Timestamp(), "0");
  EXPECT_TRUE(level.IsPlayable());
  EXPECT_EQ(level.ParseError(), "");
  // The pieces are held by the level, so the reference is good only as long as the level lives.
  const auto& pieces = level.PolygonDatas();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].triangles.size(), 2u);
  EXPECT_EQ(pieces[1].triangles.size(), 2u);
  EXPECT_EQ(pieces[0].gridBounds, Rect(0, 0, 2, 1));
  // The second strip starts at y 1, yet its triangle points are the same as the first one's:
  // corners are given relative to the piece's own bounds, not to the board.
  EXPECT_EQ(pieces[1].gridBounds, Rect(0, 1, 2, 1));
  const TriangleData& first = pieces[0].triangles[0];
  EXPECT_EQ(first.p1, Vector2(0, 0));
  EXPECT_EQ(first.p2, Vector2(0, 1));
  EXPECT_EQ(first.p3, Vector2(2, 0));
  EXPECT_EQ(first.Bounds, Rect(0, 0, 2, 1));
  EXPECT_EQ(first.ToString(), "a:(0, 0) - b:(0, 1) - c:(2, 0)");
}

TEST(LevelData, FixtureFileMatchesTheExample) {
  const auto text = files::ReadText(testing::FixturePath("levels/example.json"));
  ASSERT_TRUE(text.ok()) << text.error();
  LevelData level = Level(text.value());
  EXPECT_TRUE(level.IsPlayable()) << level.ParseError();
  EXPECT_EQ(level.PolygonDatas().size(), 2u);
}

TEST(LevelData, TriangleBoundsSpanTheCornersWhateverTheirOrder) {
  const TriangleData t(Vector2(3, -1), Vector2(0.5f, 2), Vector2(1, 4));
  // The least x is 0.5 and the least y is -1; the width is 3 - 0.5 = 2.5 and the height 4 - (-1) =
  // 5. Each of the four sides is set by a different corner or coordinate, so no corner can be
  // taken as the origin.
  EXPECT_EQ(t.Bounds, Rect(0.5f, -1, 2.5f, 5));
}

// One text and all that reading it should give. A refused text has expectations too, since members
// read before the fault keep their values.
struct FileCase {
  const char* name;
  std::string text;
  std::string timestamp;
  int gridSize;
  // One count per piece, so {0} is a single piece without triangles and {} is no pieces at all.
  std::vector<std::size_t> trianglesPerPiece;
  std::string error;  // exact text; with a trailing '*' a prefix
};

// Names the case in gtest's output instead of dumping the struct.
void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelFileCases : public ::testing::TestWithParam<FileCase> {};

TEST_P(LevelFileCases, ParsesAsExpected) {
  const FileCase& c = GetParam();
  LevelData level = Level(c.text);
  // This first getter sets off the parsing; the ones after it read the stored result.
  EXPECT_EQ(level.Timestamp(), c.timestamp);
  EXPECT_EQ(level.GridSize(), c.gridSize);
  std::vector<std::size_t> triangles;
  for (const PolygonData& p : level.PolygonDatas()) triangles.push_back(p.triangles.size());
  EXPECT_EQ(triangles, c.trianglesPerPiece);
  // Holds for refused texts as well: the flag says that parsing was done, not that it succeeded.
  EXPECT_TRUE(level.isLevelFileParsed());
  if (!c.error.empty() && c.error.back() == '*') {
    EXPECT_EQ(level.ParseError().substr(0, c.error.size() - 1),
              c.error.substr(0, c.error.size() - 1))
        << level.ParseError();
  } else {
    EXPECT_EQ(level.ParseError(), c.error);
  }
  // Playable means here that the text was read without an error, not that the pieces tile the
  // board: a 2 x 2 piece alone on a board of 256 passes.
  EXPECT_EQ(level.IsPlayable(), c.error.empty());
}

// A std::string, so that + can join it to the raw literals in the table. It fills a board of 2
// with two triangles.
const std::string kPiece = R"({"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,0,0,2,2,2,2,0]})";

// Pieces are all or nothing: a good piece followed by a 7 leaves none, and so does a bad
// "timestamp", although the grid size of 2 stays. A refused "grid_size" reads as 0, while the
// message quotes the value found, with 1e12 written out in full. Missing "bounds" or
// "triangle_points" is accepted, but a missing "polygons" is an error. A coordinate of 1e12 breaks
// the limit of 65536, while 1e39 does not even fit a float and gets a different message.
INSTANTIATE_TEST_SUITE_P(
    Texts, LevelFileCases,
    ::testing::Values(
        FileCase{"example", kExample, "0", 2, {2, 2}, ""},
        FileCase{"string timestamp",
                 R"({"timestamp":"v7","grid_size":2,"polygons":[)" + kPiece + "]}",
                 "v7",
                 2,
                 {2},
                 ""},
        FileCase{"13-digit timestamp",
                 R"({"timestamp":1700000000123,"grid_size":2,"polygons":[)" + kPiece + "]}",
                 "1700000000123",
                 2,
                 {2},
                 ""},
        FileCase{
            "missing timestamp", R"({"grid_size":2,"polygons":[)" + kPiece + "]}", "", 2, {2}, ""},
        FileCase{
            "free order, white space and number forms",
            "{ \"polygons\" : [ {\"triangle_points\":[0,0,0,2.0,2e0,0],\"bounds\":[0,0,2,2]} ],\n"
            "  \"grid_size\" : 2.0, \"timestamp\" : 5 }",
            "5",
            2,
            {1},
            ""},
        FileCase{"missing bounds reads as an empty rectangle",
                 R"({"grid_size":1,"polygons":[{"triangle_points":[0,0,0,1,1,0]}]})",
                 "",
                 1,
                 {1},
                 ""},
        FileCase{"missing triangle_points",
                 R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1]}]})",
                 "",
                 1,
                 {0},
                 ""},
        FileCase{"missing grid_size",
                 R"({"polygons":[)" + kPiece + "]}",
                 "",
                 0,
                 {},
                 "\"grid_size\" is 0, it must be a whole number from 1 to 256"},
        FileCase{"negative grid_size",
                 R"({"grid_size":-3,"polygons":[)" + kPiece + "]}",
                 "",
                 0,
                 {},
                 "\"grid_size\" is -3, it must be a whole number from 1 to 256"},
        FileCase{"fractional grid_size",
                 R"({"grid_size":3.5,"polygons":[)" + kPiece + "]}",
                 "",
                 0,
                 {},
                 "\"grid_size\" is 3.5, it must be a whole number from 1 to 256"},
        FileCase{"huge grid_size",
                 R"({"grid_size":1e12,"polygons":[)" + kPiece + "]}",
                 "",
                 0,
                 {},
                 "\"grid_size\" is 1000000000000, it must be a whole number from 1 to 256"},
        FileCase{"grid_size past the board limit",
                 R"({"grid_size":257,"polygons":[)" + kPiece + "]}",
                 "",
                 0,
                 {},
                 "\"grid_size\" is 257, it must be a whole number from 1 to 256"},
        FileCase{"the largest board",
                 R"({"grid_size":256,"polygons":[)" + kPiece + "]}",
                 "",
                 256,
                 {2},
                 ""},
        FileCase{
            "a bound past the coordinate limit",
            R"({"grid_size":2,"polygons":[{"bounds":[0,0,1e12,2],"triangle_points":[0,0,0,2,2,0]}]})",
            "",
            2,
            {},
            "\"polygons\"[0].\"bounds\"[2] is 1000000000000, beyond 65536"},
        FileCase{
            "a triangle coordinate past the coordinate limit",
            R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,2],"triangle_points":[0,0,0,-70000,2,0]}]})",
            "",
            2,
            {},
            "\"polygons\"[0].\"triangle_points\"[3] is -70000, beyond 65536"},
        FileCase{"missing polygons",
                 R"({"timestamp":1,"grid_size":2})",
                 "1",
                 2,
                 {},
                 "the level has no pieces"},
        FileCase{"empty text", "", "", 0, {}, "empty level text"},
        FileCase{"truncated JSON",
                 R"({"grid_size":2,"polygons":[{"bounds":[0,0)",
                 "",
                 0,
                 {},
                 "malformed JSON: *"},
        FileCase{"trailing garbage", R"({"grid_size":2} x)", "", 0, {}, "malformed JSON: *"},
        FileCase{"bare number", "42", "", 0, {}, "the level text is not a JSON object"},
        FileCase{"bare array", "[1,2]", "", 0, {}, "the level text is not a JSON object"},
        FileCase{"polygons is an object",
                 R"({"grid_size":2,"polygons":{"bounds":[0,0,1,1]}})",
                 "",
                 2,
                 {},
                 "\"polygons\" is not an array"},
        FileCase{"polygons is a number",
                 R"({"grid_size":2,"polygons":3})",
                 "",
                 2,
                 {},
                 "\"polygons\" is not an array"},
        FileCase{"piece is not an object",
                 R"({"grid_size":2,"polygons":[)" + kPiece + ",7]}",
                 "",
                 2,
                 {},
                 "\"polygons\"[1] is not an object"},
        FileCase{"bounds is text",
                 R"({"grid_size":2,"polygons":[{"bounds":"0,0,2,2"}]})",
                 "",
                 2,
                 {},
                 "\"polygons\"[0].\"bounds\" is not an array"},
        FileCase{"a bound is text",
                 R"({"grid_size":2,"polygons":[{"bounds":[0,0,"2",2]}]})",
                 "",
                 2,
                 {},
                 "\"polygons\"[0].\"bounds\"[2] is not a number"},
        FileCase{
            "a triangle point is null",
            R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,2],"triangle_points":[0,0,null,2,2,0]}]})",
            "",
            2,
            {},
            "\"polygons\"[0].\"triangle_points\"[2] is not a number"},
        FileCase{
            "a coordinate past the float range",
            R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,2],"triangle_points":[0,0,0,1e39,2,0]}]})",
            "",
            2,
            {},
            "\"polygons\"[0].\"triangle_points\"[3] is out of range"},
        FileCase{"grid_size is text",
                 R"({"grid_size":"2","polygons":[)" + kPiece + "]}",
                 "",
                 0,
                 {},
                 "\"grid_size\" is not a number"},
        FileCase{"timestamp is an object",
                 R"({"timestamp":{},"grid_size":2,"polygons":[)" + kPiece + "]}",
                 "",
                 2,
                 {},
                 "\"timestamp\" is neither a number nor a string"}),
    [](const ::testing::TestParamInfo<FileCase>& param) {
      // gtest allows only letters, digits and underscores in these names, so "13-digit timestamp"
      // becomes "13_digit_timestamp". Names must also be unique after this, so two cases may not
      // differ in punctuation alone.
      std::string name;
      // The cast is needed because std::isalnum is undefined for a negative char.
      for (const char* p = param.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
      return name;
    });

// Counts past the limits are refused before the records are made, with the member named.
TEST(LevelData, TooManyPiecesOrTrianglesAreRefused) {
  std::string pieces;
  // The loop runs up to and including the limit, which gives 65536 + 1 pieces. They are empty
  // objects, so nothing but their number can be refused.
  for (std::size_t i = 0; i <= LevelLimits::kMaxPieces; ++i) pieces += i > 0 ? ",{}" : "{}";
  LevelData manyPieces = Level(R"({"grid_size":2,"polygons":[)" + pieces + "]}");
  EXPECT_EQ(manyPieces.ParseError(), "\"polygons\" has 65537 pieces, more than 65536");

  std::string points;
  // Each piece gets 262144 / 2 + 1 = 131073 triangles. One stays below the limit, two come to
  // 262146.
  for (std::size_t i = 0; i < LevelLimits::kMaxTriangles / 2 + 1; ++i)
    points += i > 0 ? ",0,0,0,1,1,0" : "0,0,0,1,1,0";
  const std::string piece = R"({"bounds":[0,0,1,1],"triangle_points":[)" + points + "]}";
  LevelData manyTriangles = Level(R"({"grid_size":2,"polygons":[)" + piece + "," + piece + "]}");
  // The error names piece 1, where the running total for the whole level goes over, not a limit of
  // its own.
  EXPECT_EQ(manyTriangles.ParseError(),
            "\"polygons\"[1].\"triangle_points\" brings the level to more than 262144 triangles");
  // The first piece was within the limit but is not kept either.
  EXPECT_TRUE(manyTriangles.PolygonDatas().empty());

  LevelData justEnough = Level(R"({"grid_size":2,"polygons":[)" + piece + "]}");
  EXPECT_EQ(justEnough.ParseError(), "");
}

TEST(LevelData, SevenTrianglePointsMakeASecondTriangleFilledWithZeros) {
  // The first six numbers make one triangle. The seventh, 2.5, becomes the x of the next one's
  // first corner, and the five that are lacking count as 0.
  LevelData level = Level(
      R"({"grid_size":3,"polygons":[{"bounds":[0,0,3,3],"triangle_points":[0,0,0,3,3,0,2.5]}]})");
  const auto& triangles = level.PolygonDatas().at(0).triangles;
  ASSERT_EQ(triangles.size(), 2u);
  EXPECT_EQ(triangles[1].p1, Vector2(2.5f, 0));
  EXPECT_EQ(triangles[1].p2, Vector2(0, 0));
  EXPECT_EQ(triangles[1].p3, Vector2(0, 0));
  // A width of 2.5 but no height: the filled-up triangle has no area, and the parser still keeps
  // it.
  EXPECT_EQ(triangles[1].Bounds, Rect(0, 0, 2.5f, 0));
}

TEST(LevelData, IdsAreKnownWithoutReadingTheFile) {
  auto file = testing::MakeCounting(kExample);
  // Two levels share one resource. Their ids come from the constructor's arguments alone, as pack,
  // underscore and index.
  LevelData first(file, "P", 0);
  LevelData twelfth(file, "forest", 12);
  EXPECT_EQ(first.Id(), "P_0");
  EXPECT_EQ(first.PackId(), "P");
  EXPECT_EQ(first.LevelIndex(), 0);
  EXPECT_EQ(twelfth.Id(), "forest_12");
  EXPECT_EQ(twelfth.LevelIndex(), 12);
  // Checked after all the id getters, so a read by one of them would show.
  EXPECT_EQ(file->reads, 0);
  EXPECT_FALSE(first.isLevelFileParsed());
  EXPECT_TRUE(first.hasLevelFile());
}

TEST(LevelData, ParsesOnceOnFirstUseAndDropsTheResource) {
  auto file = testing::MakeCounting(kExample);
  LevelData level(file, "P", 1);
  // Asking for the grid size is the first use and sets off the one read.
  EXPECT_EQ(level.GridSize(), 2);
  EXPECT_TRUE(level.isLevelFileParsed());
  EXPECT_FALSE(level.hasLevelFile());
  // The level has let go of its shared pointer, so the count falls from 2 to 1.
  EXPECT_EQ(file.use_count(), 1);  // only the test holds it now
  // The address is kept to notice a second parse: pieces built anew could lie elsewhere, and
  // pieces added to the old ones would make the size below 4.
  const PolygonData* firstPiece = &level.PolygonDatas().at(0);
  level.ParseLevelFile();
  EXPECT_EQ(&level.PolygonDatas().at(0), firstPiece);
  EXPECT_EQ(level.PolygonDatas().size(), 2u);
  // The text can still be had after the resource is dropped, without the second read that the next
  // check would catch.
  EXPECT_EQ(level.LevelFileText(), kExample);
  EXPECT_EQ(file->reads, 1);
}

TEST(LevelData, AnEmptyResourceIsReadOnceAndLeavesAParsedEmptyLevel) {
  auto file = testing::MakeCounting("");
  LevelData level(file, "P", 0);
  // Three getters follow one another on a level that has nothing to show. If empty text did not
  // count as parsed, each could read the resource again and the count would go past 1.
  EXPECT_TRUE(level.PolygonDatas().empty());
  EXPECT_EQ(level.GridSize(), 0);
  EXPECT_EQ(level.LevelFileText(), "");
  EXPECT_EQ(file->reads, 1);
  EXPECT_FALSE(level.IsPlayable());
}

}  // namespace
}  // namespace quorrel
