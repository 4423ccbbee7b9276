/*
 * Runs the info and check commands of the levels tool on fixture files and on levels written to a
 * temporary folder, and compares exit codes and output. info prints one level, as text or JSON,
 * and gives up with exit code 2 on a file it can't parse. check goes on through its list: a
 * problem in a level gives exit code 1, a file it can't read gives 2. Many expected texts are
 * exact, so a changed message in the tool has to be changed here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::FixturePath;
using testing::RunLevelsTool;

std::string Level(const std::string& name) {
  return FixturePath("levels/" + name);
}

TEST(InfoCommand, PrintsTheExampleLevelAsOneJsonObject) {
  const auto run = RunLevelsTool({"info", Level("example.json"), "--json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Triangle points are relative to the corner of the piece's bounds, which is why both pieces
  // list the same points although the second lies one row further on, at y 1.
  EXPECT_EQ(run.out, R"({"timestamp":"0","grid_size":2,"pieces":[)"
                     R"({"bounds":[0,0,2,1],"triangles":[[0,0,0,1,2,0],[0,1,2,1,2,0]]},)"
                     R"({"bounds":[0,1,2,1],"triangles":[[0,0,0,1,2,0],[0,1,2,1,2,0]]}]})"
                     "\n");
  EXPECT_TRUE(ParseJson(run.out).ok());
}

TEST(InfoCommand, WritesFractionsAndQuotesInTheirExactForm) {
  testing::TempFolder folder;
  const std::string path = folder.File("level.json");
  // 0.1 has no exact binary form and the timestamp holds an escaped quote, so a printer that
  // showed the stored digits or dropped the backslash would differ from the expected text.
  ASSERT_TRUE(files::WriteText(
      path,
      R"({"timestamp":"a\"b","grid_size":1,"polygons":[{"bounds":[0,0,0.1,1],"triangle_points":[0,0,0.1,0,0,1]}]})"));
  const auto run = RunLevelsTool({"info", "--json", path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(
      run.out,
      R"({"timestamp":"a\"b","grid_size":1,"pieces":[{"bounds":[0,0,0.1,1],"triangles":[[0,0,0.1,0,0,1]]}]})"
      "\n");
  const JsonNode parsed = ParseJson(run.out).ValueOr({});
  EXPECT_EQ(parsed["timestamp"].AsText(), "a\"b");
}

TEST(InfoCommand, DescribesTheLevelAsText) {
  const auto run = RunLevelsTool({"info", Level("example.json")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "timestamp: 0\ngrid size: 2\npieces: 2\n"
            "piece 0: bounds x 0 y 0 width 2 height 1, 2 triangles\n"
            "  a:(0, 0) - b:(0, 1) - c:(2, 0)\n  a:(0, 1) - b:(2, 1) - c:(2, 0)\n"
            "piece 1: bounds x 0 y 1 width 2 height 1, 2 triangles\n"
            "  a:(0, 0) - b:(0, 1) - c:(2, 0)\n  a:(0, 1) - b:(2, 1) - c:(2, 0)\n");
}

TEST(InfoCommand, RefusesMalformedAndMissingFilesWithExitCode2) {
  const auto malformed = RunLevelsTool({"info", "--json", Level("malformed.json")});
  EXPECT_EQ(malformed.exitCode, 2);
  EXPECT_EQ(malformed.out, "");
  EXPECT_NE(malformed.err.find("malformed.json: malformed JSON: "), std::string::npos)
      << malformed.err;

  const auto missing = RunLevelsTool({"info", Level("no_such_level.json")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("no_such_level.json"), std::string::npos);

  EXPECT_EQ(RunLevelsTool({"info"}).exitCode, 2);
  EXPECT_EQ(RunLevelsTool({"info", "--bogus", Level("example.json")}).exitCode, 2);
}

TEST(LevelsTool, AnUnknownCommandIsNamed) {
  const auto run = RunLevelsTool({"bogus", Level("example.json")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "quorrel-levels: unknown command \"bogus\" (known: check, check-content, generate, "
            "import, info, pack, render, solve)\n");
  EXPECT_EQ(run.out, "");
}

TEST(CheckCommand, ASoundLevelPasses) {
  const auto run = RunLevelsTool({"check", Level("example.json")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "1 level checked, 0 with problems\n");
}

TEST(CheckCommand, ReportsEveryProblemOnItsOwnLineAndExits1) {
  const auto run =
      RunLevelsTool({"check", Level("example.json"), Level("overlapping.json"), Level("gap.json"),
                     Level("outside_board.json"), Level("malformed.json")});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Problems come in the order of the arguments, and one level may give several lines. The numbers
  // follow from a board of side 2, area 4: in gap.json the pieces cover 2 of it, and in
  // outside_board.json piece 1 starts at y 2 with height 1, so it reaches y 3, past the edge.
  const std::string expected =
      Level("overlapping.json") + ": piece 1: edges cross piece 0 at their solution positions\n" +
      Level("overlapping.json") +
      ": piece 1: overlaps piece 0 by area 2 at their solution positions\n" + Level("gap.json") +
      ": the pieces' areas add up to 2, the board's is 4, so they do not tile it\n" +
      Level("outside_board.json") +
      ": piece 1: at its solution position (0, 2, 2, 1) it lies outside the board 0..2\n" +
      Level("malformed.json") + ": malformed JSON: ";
  // Only the start is compared, as the parser's own reason follows the last prefix. substr(0, n)
  // accepts output shorter than n, so a short output shows up as a mismatch and doesn't throw.
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  // For check, a file that isn't JSON counts as a checked level with a problem, so there are four
  // faulty ones beside the sound example.
  EXPECT_NE(run.out.find("\n5 levels checked, 4 with problems\n"), std::string::npos) << run.out;
}

// `check DIR/*.json` over a level folder meets the generator's manifest and the index of packs;
// `check content/*.json` meets the catalogue.
TEST(CheckCommand, SkipsTheManifestThePackIndexAndTheCatalogueButNotOtherFiles) {
  testing::TempFolder folder;
  const std::string manifest = folder.File("manifest.json");
  const std::string packs = folder.File("packs.json");
  const std::string other = folder.File("notes.json");
  ASSERT_TRUE(files::WriteText(
      manifest, R"({"tool":"quorrel-levels generate","files":[{"file":"a.json","seed":1}]})"));
  ASSERT_TRUE(
      files::WriteText(packs, R"({"packs":[{"id":"p","folder":"levels/p","files":["a.json"]}]})"));
  // Has the "files" member of the manifest above but not its "tool", so it must not pass for one.
  ASSERT_TRUE(files::WriteText(other, R"({"files":[]})"));
  const std::string catalogue = testing::SourceDir() + "/content/game.json";
  const auto run = RunLevelsTool({"check", manifest, packs, catalogue, Level("example.json")});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  // Four files are given, yet one level is counted: skipped files neither add to the total nor
  // change the exit code.
  EXPECT_EQ(run.out, manifest + ": skipped, the generator's manifest\n" + packs +
                         ": skipped, the index of packs\n" + catalogue +
                         ": skipped, the game's catalogue (check-content DIR checks it)\n"
                         "1 level checked, 0 with problems\n");
  const auto notLevel = RunLevelsTool({"check", other});
  EXPECT_EQ(notLevel.exitCode, 1) << "anything else that is no level is still a problem";
  EXPECT_NE(notLevel.out.find(other + ": "), std::string::npos) << notLevel.out;
  EXPECT_NE(notLevel.out.find("1 level checked, 1 with problems"), std::string::npos)
      << notLevel.out;
}

// A misspelt member reads as a missing one ("polygon": no pieces at all); beside the problems it
// causes, check names the member and the one meant. In a sound level other members are let be.
TEST(CheckCommand, NamesAMisspeltMemberBesideTheProblemItCauses) {
  // The two halves of a 2 × 2 board, each 2 wide and 1 high. Together they tile it, so a level
  // built of both has no problem but the misspelling put into it.
  const std::string piece = R"({"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]})";
  const std::string upper = R"({"bounds":[0,1,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]})";
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // after the level's own problems
  };
  // A close name gets a suggestion and a distant one such as "author" none. The last case leaves
  // out the upper half, since a level without problems wouldn't have its unknown member reported.
  const std::vector<Case> cases = {
      {R"({"timestamp":0,"grid_size":2,"polygon":[)" + piece + "," + upper + "]}",
       {R"("polygon" is not a member of a level (did you mean "polygons"?))"}},
      {R"({"timestamp":0,"grid_sise":2,"polygons":[)" + piece + "," + upper + "]}",
       {R"("grid_sise" is not a member of a level (did you mean "grid_size"?))"}},
      {R"({"timestamp":0,"grid_size":2,"polygons":[)" + piece + "," +
           R"({"bounds":[0,1,2,1],"triangle_point":[0,0,0,1,2,0,0,1,2,1,2,0]},{"bound":[0,0,1,1]}]})",
       {R"(piece 1: "triangle_point" is not a member of a piece (did you mean "triangle_points"?))",
        R"(piece 2: "bound" is not a member of a piece (did you mean "bounds"?))"}},
      {R"({"timestamp":0,"grid_size":2,"polygons":[)" + piece + "],\"author\":\"me\"}",
       {R"("author" is not a member of a level)"}},
  };
  testing::TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.File("typo.json");
    ASSERT_TRUE(files::WriteText(path, c.text));
    const auto run = RunLevelsTool({"check", path});
    EXPECT_EQ(run.exitCode, 1) << run.out;
    // The level's own problems come first and aren't fixed here; the expected end is built from
    // the named members, in order, and the summary line.
    std::string tail;
    for (const std::string& line : c.lines) tail += path + ": " + line + "\n";
    tail += "1 level checked, 1 with problems\n";
    // Must hold before the next line, where the subtraction of unsigned sizes would wrap around on
    // shorter output and substr would throw.
    ASSERT_GE(run.out.size(), tail.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
  }
  const std::string sound =
      R"({"timestamp":0,"grid_size":2,"author":"me","polygons":[)" + piece + "," + upper + "]}";
  ASSERT_TRUE(files::WriteText(folder.File("sound.json"), sound));
  const auto run = RunLevelsTool({"check", folder.File("sound.json")});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "1 level checked, 0 with problems\n");
}

TEST(CheckCommand, AnUnreadableFileExits2AfterCheckingTheRest) {
  // With the unreadable file first, a count of 2 levels shows that the run went on to the second.
  // Exit code 2 takes the place of the 1 that a level with problems gives.
  const auto run = RunLevelsTool({"check", Level("no_such_level.json"), Level("example.json")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no_such_level.json"), std::string::npos);
  EXPECT_EQ(run.out, "2 levels checked, 1 with problems\n");
  EXPECT_EQ(RunLevelsTool({"check"}).exitCode, 2);
}

}  // namespace
}  // namespace quorrel
