#pragma once
// Runs the built quorrel-levels with arguments and collects its exit code and output.

#include <string>
#include <vector>

namespace quorrel::testing {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ToolRun RunLevelsTool(const std::vector<std::string>& args);

}  // namespace quorrel::testing
