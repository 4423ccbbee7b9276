// quorrel-levels: the level designers' tool. Each subcommand lives in its own *_command.cpp.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>

#include "platform/files.h"
#include "tools/command_registry.h"

namespace quorrel::tools {
std::vector<ToolCommand>& Commands() {
  static std::vector<ToolCommand> commands;
  return commands;
}
}  // namespace quorrel::tools

int main(int argc, char** argv) {
  using namespace quorrel::tools;
  // A level or picture past the file-size limit is a write error to report, not a killed tool.
  quorrel::files::TreatFileSizeLimitAsWriteError();
  CLI::App app{"quorrel-levels: generate, check, inspect and render Quorrel level files"};
  app.require_subcommand(1);
  auto commands = Commands();
  std::sort(commands.begin(), commands.end(),
            [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
  std::function<int()> run;
  for (auto& command : commands) {
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    auto runner = command.setup(*sub);
    sub->callback([&run, runner] { run = runner; });
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }
  return run ? run() : kExitUsage;
}
