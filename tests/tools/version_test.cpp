// Every program answers --version with its name and the project's one version, and lists the
// option in its help (the man pages are made from that help).

#include "platform/version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

struct Program {
  std::string name;
  std::string path;
};

std::vector<Program> Programs() {
  return {{"quorrel", QUORREL_GAME_BINARY},
          {"quorrel-levels", QUORREL_LEVELS_TOOL},
          {"quorrel-online", QUORREL_ONLINE_TOOL},
          {"quorrel-server", QUORREL_SERVER_BINARY}};
}

TEST(Version, EveryProgramPrintsTheProjectVersion) {
  const std::string version(ProjectVersion());
  ASSERT_FALSE(version.empty());
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    const testing::ToolRun run = testing::RunTool(program.path, {"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, program.name + " " + version + "\n");
    EXPECT_EQ(run.err, "");
    const testing::ToolRun help = testing::RunTool(program.path, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
  }
}

TEST(Version, IsAPlainDecimalTheUpdateCheckCanRead) {
  const std::string version(ProjectVersion());
  const std::size_t dot = version.find('.');
  ASSERT_NE(dot, std::string::npos) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  EXPECT_EQ(version.find('.', dot + 1), std::string::npos) << version;
}

}  // namespace
}  // namespace quorrel
