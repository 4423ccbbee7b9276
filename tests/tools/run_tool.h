#pragma once
// Runs a built tool (quorrel-levels, quorrel-online) with arguments and collects its exit code and
// output.

#include <string>
#include <vector>

namespace quorrel::testing {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args);

#ifdef QUORREL_LEVELS_TOOL
inline ToolRun RunLevelsTool(const std::vector<std::string>& args) {
  return RunTool(QUORREL_LEVELS_TOOL, args);
}
#endif

}  // namespace quorrel::testing
