// quorrel-levels solve and check --unique, run for real.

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

// A bar with two unit squares: the bar lies below them or above them.
constexpr const char* kTwoWays =
    R"({"timestamp":0,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]},)"
    R"({"bounds":[0,1,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]},)"
    R"({"bounds":[1,1,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]}]})";

// The file's own layout has the bar at (0, 0) and the squares at (0, 1) and (1, 1). The only other
// picture has the bar on top. Swapping the two equal squares would make four placements, so the
// expected count of 2 also shows that such swaps are not counted apart.
TEST(SolveCommand, PrintsALinePerLevelWithAnotherSolution) {
  testing::TempFolder folder;
  const std::string twoWays = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(twoWays, kTwoWays));
  const auto run = RunLevelsTool({"solve", FixturePath("levels/example.json"), twoWays});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string example = FixturePath("levels/example.json") + ": 1 solution, effort ";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // effort figure after it is left open.
  EXPECT_EQ(run.out.rfind(example, 0), 0u) << run.out;
  EXPECT_NE(run.out.find(twoWays + ": 2 solutions, effort "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("; another: piece 0 at (0, 1), piece 1 at (0, 0), piece 2 at (1, 0)\n"),
            std::string::npos)
      << run.out;

  // With the count stopped at one, the tool cannot know whether more exist, so the wording turns
  // to "at least" although this level has two.
  const auto capped = RunLevelsTool({"solve", twoWays, "--max", "1"});
  EXPECT_NE(capped.out.find(": at least 1 solution, effort "), std::string::npos) << capped.out;
  // One unit of effort runs out before any solution is found. The check is split in two because
  // the elapsed seconds between the parts vary from run to run.
  const auto budget = RunLevelsTool({"solve", twoWays, "--max-effort", "1"});
  EXPECT_EQ(budget.out.rfind(twoWays + ": at least 0 solutions, effort 1, ", 0), 0u) << budget.out;
  EXPECT_NE(budget.out.find(" s; gave up at --max-effort, so there may be more\n"),
            std::string::npos)
      << budget.out;
}

// Each engine alone gives the same count and the same other solution; an unknown engine is a
// usage error.
TEST(SolveCommand, EveryEngineCountsTheSame) {
  testing::TempFolder folder;
  const std::string twoWays = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(twoWays, kTwoWays));
  for (const char* engine : {"all", "search", "sat", "links", "LINKS"}) {
    SCOPED_TRACE(engine);
    const auto run = RunLevelsTool({"solve", twoWays, "--engine", engine});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind(twoWays + ": 2 solutions, effort ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("; another: piece 0 at (0, 1), piece 1 at (0, 0), piece 2 at (1, 0)\n"),
              std::string::npos)
        << run.out;
  }
  const auto unknown = RunLevelsTool({"solve", twoWays, "--engine", "guess"});
  EXPECT_EQ(unknown.exitCode, 2) << unknown.out;
  EXPECT_NE(unknown.err.find("--engine"), std::string::npos) << unknown.err;
}

// Giving up is neither "no solution" nor "all counted": it has its own exit status, and a level
// known to have no solution or a file that cannot be read still say so first.
TEST(SolveCommand, GivingUpHasItsOwnExitStatus) {
  testing::TempFolder folder;
  const std::string twoWays = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(twoWays, kTwoWays));
  const std::string gap = FixturePath("levels/gap.json");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"solve", twoWays, "--max-effort", "1"}, 3},
      {{"solve", twoWays, "--max-effort", "1", "--json"}, 3},
      {{"solve", twoWays, "--max-effort", "100000"}, 0},
      {{"solve", twoWays, gap, "--max-effort", "1"}, 1},
      {{"solve", twoWays, "missing.json", "--max-effort", "1"}, 2},
  };
  for (const Case& c : cases) {
    const auto run = RunLevelsTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << "\n" << run.out << run.err;
  }
  const auto help = RunLevelsTool({"solve", "--help"});
  EXPECT_NE(help.out.find("3 the search gave up at --max-effort"), std::string::npos) << help.out;
}

TEST(SolveCommand, JsonHasAnObjectPerFile) {
  testing::TempFolder folder;
  const std::string twoWays = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(twoWays, kTwoWays));
  const auto run =
      RunLevelsTool({"solve", "--json", twoWays, FixturePath("levels/gap.json"), "missing.json"});
  EXPECT_EQ(run.exitCode, 2) << "a file that cannot be read";
  const Result<JsonNode> parsed = ParseJson(run.out);
  ASSERT_TRUE(parsed.ok()) << run.out;
  ASSERT_EQ(parsed.value().Count(), 3u);
  const JsonNode& first = parsed.value()[0];
  EXPECT_EQ(first["file"].AsText(), twoWays);
  EXPECT_EQ(first["solutions"].AsInt(), 2);
  EXPECT_FALSE(first["capped"].AsBool());
  EXPECT_GT(first["effort"].AsInt(), 0);
  EXPECT_TRUE(first["seconds"].IsNumber());
  EXPECT_TRUE(first["intended"].AsBool());
  ASSERT_EQ(first["other"].Count(), 3u);
  EXPECT_EQ(first["other"][0][1].AsInt(), 1) << "the bar moves up";
  EXPECT_EQ(parsed.value()[1]["solutions"].AsInt(), 0) << "a level with a gap has no solution";
  EXPECT_TRUE(parsed.value()[1]["other"].IsNull());
  EXPECT_FALSE(parsed.value()[2]["error"].AsText().empty());

  const auto unsolvable = RunLevelsTool({"solve", FixturePath("levels/gap.json")});
  EXPECT_EQ(unsolvable.exitCode, 1) << "no solution is a problem";
}

// The same two files are checked twice, so the flag is the only difference: two solutions pass a
// plain check with 0 and fail with 1 under --unique.
TEST(CheckCommand, UniqueMakesASecondSolutionAProblem) {
  testing::TempFolder folder;
  const std::string twoWays = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(twoWays, kTwoWays));
  const auto plain = RunLevelsTool({"check", twoWays, FixturePath("levels/example.json")});
  EXPECT_EQ(plain.exitCode, 0) << plain.out;
  const auto unique =
      RunLevelsTool({"check", "--unique", twoWays, FixturePath("levels/example.json")});
  EXPECT_EQ(unique.exitCode, 1);
  // The whole output is compared, which also proves that the level with a single solution gets no
  // line of its own yet is counted among the 2 checked.
  EXPECT_EQ(
      unique.out,
      twoWays +
          ": has more than one solution; another: piece 0 at (0, 1), piece 1 at (0, 0), piece 2 "
          "at (1, 0)\n2 levels checked, 1 with problems\n");
}

// A board of `side` cells a side: every cell a unit square, apart from one bar `bar` cells high
// along the bottom. The largest boards a level may have, with as many pieces as it may hold: the
// search places them one level deeper each.
std::string UnitSquaresAndABar(int side, int bar) {
  std::string text = R"({"timestamp":0,"grid_size":)" + std::to_string(side) + R"(,"polygons":[)";
  if (bar > 0) {
    const std::string w = std::to_string(side);
    const std::string h = std::to_string(bar);
    text += R"({"bounds":[0,0,)" + w + "," + h + R"(],"triangle_points":[0,0,0,)" + h + "," + w +
            ",0,0," + h + "," + w + "," + h + "," + w + ",0]},";
  }
  for (int y = bar; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      text += R"({"bounds":[)" + std::to_string(x) + "," + std::to_string(y) +
              R"(,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]},)";
    }
  }
  text.back() = ']';
  return text + "}";
}

TEST(SolveCommand, AnswersOnTheLargestLevels) {
  testing::TempFolder folder;
  struct Case {
    const char* name;
    int bar;             // rows of the bar; the rest unit squares
    const char* solved;  // how solve --max 2 begins its line
    int uniqueExit;
  };
  const Case cases[] = {
      {"all_squares.json", 0, ": 1 solution, effort ", 0},
      // The bar can lie on any row with the squares around it.
      {"squares_and_bar.json", 96, ": at least 2 solutions, effort ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string level = folder.File(c.name);
    ASSERT_TRUE(files::WriteText(level, UnitSquaresAndABar(256, c.bar)));
    const auto solved = RunLevelsTool({"solve", level, "--max", "2"});
    EXPECT_EQ(solved.exitCode, 0) << solved.err;
    EXPECT_EQ(solved.out.rfind(level + c.solved, 0), 0u) << solved.out.substr(0, 200);
    const auto unique = RunLevelsTool({"check", "--unique", level});
    EXPECT_EQ(unique.exitCode, c.uniqueExit) << unique.out.substr(0, 200) << unique.err;
    EXPECT_NE(unique.out.find("1 level checked"), std::string::npos) << unique.err;
  }
}

// `solve DIR/*.json` and `render DIR/*.json` meet the manifest and the pack index beside the
// levels, as `check` does: they are noted and passed over, not reported as broken levels.
TEST(LevelFolder, SolveAndRenderPassOverTheManifestAndThePackIndex) {
  testing::TempFolder folder;
  const std::string manifest = folder.File("manifest.json");
  const std::string packs = folder.File("packs.json");
  const std::string level = folder.File("two_ways.json");
  ASSERT_TRUE(files::WriteText(
      manifest, R"({"tool":"quorrel-levels generate","files":[{"file":"two_ways.json"}]})"));
  ASSERT_TRUE(files::WriteText(packs, R"({"packs":[{"id":"p","files":["two_ways.json"]}]})"));
  ASSERT_TRUE(files::WriteText(level, kTwoWays));
  const std::string notes = manifest + ": skipped, the generator's manifest\n" + packs +
                            ": skipped, the index of packs\n";

  const auto solved = RunLevelsTool({"solve", manifest, packs, level});
  EXPECT_EQ(solved.exitCode, 0) << solved.err;
  EXPECT_EQ(solved.err, "");
  EXPECT_EQ(solved.out.rfind(notes + level + ": 2 solutions, effort ", 0), 0u) << solved.out;

  const auto json = RunLevelsTool({"solve", "--json", manifest, packs, level});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  const Result<JsonNode> parsed = ParseJson(json.out);
  ASSERT_TRUE(parsed.ok()) << json.out;
  ASSERT_EQ(parsed.value().Count(), 3u) << "one object per file named";
  EXPECT_EQ(parsed.value()[0]["skipped"].AsText(), "the generator's manifest");
  EXPECT_EQ(parsed.value()[1]["skipped"].AsText(), "the index of packs");
  EXPECT_TRUE(parsed.value()[0]["error"].IsAbsent());
  EXPECT_EQ(parsed.value()[2]["solutions"].AsInt(), 2);

  const std::string picture = folder.File("sheet.png");
  const auto drawn =
      RunLevelsTool({"render", manifest, packs, level, "-o", picture, "--size", "64"});
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(drawn.err, notes);
  EXPECT_EQ(drawn.out.rfind(picture + ": 1 of 1 levels, ", 0), 0u) << drawn.out;
}

}  // namespace
}  // namespace quorrel
