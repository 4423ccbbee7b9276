#pragma once
// Subcommands of quorrel-levels register themselves here, one file each (`*_command.cpp`).
// A subcommand's setup adds its options to the CLI11 subcommand and returns the function that
// runs it; that function returns the process exit code.

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quorrel::tools {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;  // a level has problems / not all work was done
inline constexpr int kExitUsage = 2;     // usage error or an unreadable file
inline constexpr int kExitGaveUp = 3;    // solve: the search gave up at --max-effort

struct ToolCommand {
  std::string name;
  std::string description;
  std::function<std::function<int()>(CLI::App& sub)> setup;
};

std::vector<ToolCommand>& Commands();

struct RegisterCommand {
  explicit RegisterCommand(ToolCommand command) { Commands().push_back(std::move(command)); }
};

}  // namespace quorrel::tools
