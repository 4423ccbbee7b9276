// What quorrel-levels says about a command line it cannot take: the command, the word it did not
// know and the nearest one it does, before any work.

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

TEST(CommandLine, NamesTheCommandAndTheWordItDidNotKnow) {
  testing::TempFolder folder;
  // A real level file, so that the option is what gets refused and the last run has something to
  // solve.
  const std::string level = FixturePath("levels/example.json");
  // Only named here, not created, so its absence after the cases shows that no refused generate
  // made it.
  const std::string out = folder.File("out");
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the whole of standard error
  };
  // A near miss such as --uniqe gets a suggestion, while --frobnicate, close to nothing, gets
  // none. For --sise=64 the word is repeated with its value but the suggestion is the bare option.
  // The first case also lacks the required --levels, yet the message names the unknown word and
  // not the missing option.
  const std::vector<Case> cases = {
      {{"generate", "--level", "3", "--min-shapes", "3", "--max-shapes", "4", "--prefix", "p",
        "--out", out},
       "quorrel-levels generate: unknown option --level (did you mean --levels?); see "
       "quorrel-levels generate --help\n"},
      {{"generate", "--levels", "3", "--min-shapes", "3", "--max-shapes", "4", "--prefix", "p",
        "--out", out, "--overwrit"},
       "quorrel-levels generate: unknown option --overwrit (did you mean --overwrite?); see "
       "quorrel-levels generate --help\n"},
      {{"check", "--uniqe", level},
       "quorrel-levels check: unknown option --uniqe (did you mean --unique?); see "
       "quorrel-levels check --help\n"},
      {{"render", level, "-o", folder.File("x.png"), "--sise=64"},
       "quorrel-levels render: unknown option --sise=64 (did you mean --size?); see "
       "quorrel-levels render --help\n"},
      {{"solve", "--frobnicate", level},
       "quorrel-levels solve: unknown option --frobnicate; see quorrel-levels solve --help\n"},
      {{"info", level, level},
       "quorrel-levels info: did not expect \"" + level + "\"; see quorrel-levels info --help\n"},
      {{"generate", "--prefix", "p"},
       "quorrel-levels generate: --out is required; see quorrel-levels generate --help\n"},
      {{},
       "quorrel-levels: name a command: check, check-content, generate, import, info, pack, render, solve; "
       "see "
       "quorrel-levels --help\n"},
      // CLI11 alone would take -1 as 2^64 - 1 and clip a number past it to the same.
      {{"solve", level, "--max-effort", "-1"},
       "quorrel-levels solve: --max-effort: must be a whole number from 0 to "
       "18446744073709551615, not -1; see quorrel-levels solve --help\n"},
      {{"solve", level, "--max-effort", "18446744073709551616"},
       "quorrel-levels solve: --max-effort: must be a whole number from 0 to "
       "18446744073709551615, not 18446744073709551616; see quorrel-levels solve --help\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunLevelsTool(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    // Compared whole rather than searched, so extra lines on standard error fail the case too.
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "") << "nothing was done";
  }
  EXPECT_FALSE(files::Exists(out)) << "a refused generate makes no folder";

  // Help that was asked for is no error: it exits with 0 and goes to standard output, where the
  // refusals above print nothing.
  const auto help = RunLevelsTool({"solve", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--max-effort"), std::string::npos) << help.out;
  // The upper bound itself, 2^64 - 1, is accepted, while the case one above it is refused; the
  // limit is inclusive.
  const auto largest = RunLevelsTool({"solve", level, "--max-effort", "18446744073709551615"});
  EXPECT_EQ(largest.exitCode, 0) << largest.err;
}

}  // namespace
}  // namespace quorrel
