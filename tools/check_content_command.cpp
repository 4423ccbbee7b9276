// quorrel-levels check-content DIR: the whole content folder at once: game.json, the levels
// index, every listed level, picture and sound, each problem naming its file and member.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "game/content_check.h"
#include "platform/format.h"
#include "tools/command_registry.h"

namespace quorrel::tools {
namespace {

int RunCheckContent(const std::string& folder) {
  const Result<ContentCheckReport> checked = CheckContentFolder(folder);
  if (!checked) {
    std::cerr << folder << ": " << checked.error() << '\n';
    return kExitUsage;
  }
  const ContentCheckReport& result = checked.value();
  for (const ContentProblem& problem : result.problems) std::cout << problem.ToString() << '\n';
  std::cout << Format("{0} level{1} listed, {2} checked; {3} problem{4}", result.levelsListed,
                      result.levelsListed == 1 ? "" : "s", result.levelsChecked,
                      result.problems.size(), result.problems.size() == 1 ? "" : "s")
            << '\n';
  return result.problems.empty() ? kExitOk : kExitProblems;
}

const RegisterCommand kCheckContent{ToolCommand{
    "check-content",
    "Check a whole content folder: game.json, the levels index, every listed level, picture and "
    "sound",
    [](CLI::App& sub) -> std::function<int()> {
      auto folder = std::make_shared<std::string>();
      sub.add_option("DIR", *folder, "the content folder (the one holding game.json)")->required();
      return [folder] { return RunCheckContent(*folder); };
    }}};

}  // namespace
}  // namespace quorrel::tools
