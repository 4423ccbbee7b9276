/*
 * Turns SVG drawings into levels with the import command and checks what comes back. One test
 * follows a good drawing from import to the check command, then imports it again over the file it
 * made; the other hands over input that can't become a level. Exit code 1 stands for a drawing
 * whose pieces are refused, 2 for an input or output file the command won't take.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::FixturePath;
using testing::RunLevelsTool;

TEST(ImportCommand, ADrawingNearTheGridBecomesALevelThatPassesTheCheck) {
  testing::TempFolder folder;
  const std::string out = folder.File("quarters.json");
  const auto run =
      RunLevelsTool({"import", FixturePath("svg/quarters.svg"), "--grid", "4", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The whole output is compared: the output path, the number of pieces and the board side taken
  // from --grid.
  EXPECT_EQ(run.out, out + ": 4 pieces on a board of 4 × 4\n");
  const auto checked = RunLevelsTool({"check", out});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
  // Made again over it only when asked.
  EXPECT_EQ(
      RunLevelsTool({"import", FixturePath("svg/quarters.svg"), "--grid", "4", "-o", out}).exitCode,
      2);
  EXPECT_EQ(RunLevelsTool({"import", FixturePath("svg/quarters.svg"), "--grid", "4", "-o", out,
                           "--overwrite"})
                .exitCode,
            0);
}

TEST(ImportCommand, RefusesDrawingsThatMakeNoLevelSayingWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string said;  // in the output or the error output
  };
  testing::TempFolder folder;
  // Shared by the cases, which works only as long as each import fails without writing: a file
  // left by one would fail the check after the next as well.
  const std::string out = folder.File("out.json");
  // quarters.svg makes a sound level on a grid of 4 in the test above; on a grid of 1 the same
  // drawing is refused.
  const std::vector<Case> cases = {
      {"pieces that cover each other",
       {FixturePath("svg/overlap.svg"), "--grid", "2"},
       1,
       "piece 1: overlaps piece 0"},
      {"a curve",
       {FixturePath("svg/curve.svg"), "--grid", "2"},
       1,
       "path 1: it has a \"C\" (curve or arc); draw pieces with straight lines"},
      {"pieces too small for the grid",
       {FixturePath("svg/quarters.svg"), "--grid", "1"},
       1,
       "it shrinks to a line or a point on a grid of 1"},
      {"no drawing", {FixturePath("levels/example.json"), "--grid", "2"}, 2, "not XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", out});
    const auto run = RunLevelsTool(args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(files::Exists(out)) << "nothing written";
  }
}

}  // namespace
}  // namespace quorrel
