// quorrel-levels generate --unique, run for real; each level it writes is held to the exhaustive
// search.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "tests/common/temp_folder.h"
#include "tests/puzzle/exhaustive_search.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::RunLevelsTool;

// Counts every solution the exhaustive search finds, so what the tool claims about a level is
// measured by the test's own search and not by the tool's manifest.
std::size_t Fills(const std::string& path) {
  LevelData level(MakeTextResource(path, files::ReadText(path).ValueOr("")), "P", 0);
  return testing::ExhaustiveSearch(level).Fills().size();
}

TEST(GenerateCommand, UniqueLevelsHaveOneSolutionAndTheManifestSaysSo) {
  testing::TempFolder folder;
  // Shared by both runs: the same seed, number of levels and 3 to 4 shapes, so what differs
  // between the two folders comes from --unique.
  const std::vector<std::string> common = {"generate", "--levels",     "16",         "--min-shapes",
                                           "3",        "--max-shapes", "4",          "--seed",
                                           "11",       "--quiet",      "--overwrite"};
  auto args = common;
  args.insert(args.end(), {"--prefix", "any", "--out", folder.File("any")});
  ASSERT_EQ(RunLevelsTool(args).exitCode, 0);
  args = common;
  args.erase(std::find(args.begin(), args.end(), "--quiet"));  // the redraws are listed
  args.insert(args.end(), {"--prefix", "one", "--out", folder.File("one"), "--unique"});
  const auto run = RunLevelsTool(args);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("has more than one solution"), std::string::npos)
      << "levels were drawn again: " << run.out;

  int plainWithMore = 0;
  for (int i = 0; i < 16; ++i) {
    const std::string suffix = i == 0 ? "" : "_" + std::to_string(i);
    plainWithMore += Fills(folder.File("any/any" + suffix + ".json")) > 1 ? 1 : 0;
    EXPECT_EQ(Fills(folder.File("one/one" + suffix + ".json")), 1u) << "level " << i;
  }
  // Guards the test itself: had this seed drawn nothing but levels of one solution, the checks on
  // the other folder would prove nothing about --unique.
  EXPECT_GT(plainWithMore, 0) << "without --unique the same seed makes levels of several solutions";

  const JsonNode manifest =
      ParseJson(files::ReadText(folder.File("one/manifest.json")).ValueOr("")).ValueOr({});
  ASSERT_EQ(manifest["files"].Count(), 16u);
  for (const JsonNode& entry : manifest["files"].Elements()) {
    EXPECT_TRUE(entry["unique"].AsBool());
    EXPECT_EQ(entry["solutions"].AsInt(), 1) << entry["file"].AsText();
    EXPECT_GT(entry["effort"].AsInt(), 0);
  }
  const JsonNode plain =
      ParseJson(files::ReadText(folder.File("any/manifest.json")).ValueOr("")).ValueOr({});
  for (const JsonNode& entry : plain["files"].Elements()) {
    // Counted as far as uniqueness needs: 1, or 2 for "at least 2".
    const std::string path = folder.File("any/" + entry["file"].AsText());
    EXPECT_EQ(entry["counted_to"].AsInt(), 2) << path;
    // A level with five solutions is written as 2, since min(2, 5) is 2, and one with a single
    // solution as 1; comparing with the full count would fail on the first.
    EXPECT_EQ(entry["solutions"].AsInt(), std::min(2, static_cast<int>(Fills(path)))) << path;
  }

  // The manifest makes the same levels again, --unique included.
  const std::string first = files::ReadText(folder.File("one/one_5.json")).ValueOr("");
  ASSERT_EQ(
      RunLevelsTool({"generate", "--remake", "--out", folder.File("one"), "--quiet"}).exitCode, 0);
  const std::string again = files::ReadText(folder.File("one/one_5.json")).ValueOr("");
  // Compared from the grid size onward, so whatever is written before that member may differ
  // between the runs. Were the member absent, find would give npos and substr would throw, which
  // fails the test.
  EXPECT_EQ(again.substr(again.find("\"grid_size\"")), first.substr(first.find("\"grid_size\"")));
}

}  // namespace
}  // namespace quorrel
