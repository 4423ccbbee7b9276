// quorrel-levels: the level designers' tool. Each subcommand lives in its own *_command.cpp.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>

#include "platform/files.h"
#include "platform/version.h"
#include "tools/command_line_errors.h"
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
  CLI::App app{"quorrel-levels: generate, import, check, pack, inspect and render Quorrel level files"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "quorrel-levels " + std::string(quorrel::ProjectVersion()));
  auto commands = Commands();
  std::sort(commands.begin(), commands.end(),
            [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
  std::function<int()> run;
  for (auto& command : commands) {
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    auto runner = command.setup(*sub);
    sub->callback([&run, runner] { run = runner; });
  }
  // CLI11 would only say that a subcommand is required; name the word it did not know.
  if (argc > 1 && argv[1][0] != '-') {
    const std::string word = argv[1];
    std::string known;
    bool found = false;
    for (const auto& command : commands) {
      found = found || command.name == word;
      known += (known.empty() ? "" : ", ") + command.name;
    }
    if (!found) {
      std::cerr << "quorrel-levels: unknown command \"" << word << "\" (known: " << known << ")\n";
      return kExitUsage;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = ReportCommandLineError(app, e, "quorrel-levels");
    return code == 0 ? kExitOk : kExitUsage;
  }
  return run ? run() : kExitUsage;
}
