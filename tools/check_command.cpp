// quorrel-levels check FILE...: whether each level is playable and sound.

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "platform/format.h"
#include "puzzle/level_check.h"
#include "tools/command_registry.h"
#include "tools/level_file.h"

namespace quorrel::tools {
namespace {

int RunCheck(const std::vector<std::string>& paths) {
  int withProblems = 0;
  bool unreadable = false;
  for (const std::string& path : paths) {
    std::string error;
    std::unique_ptr<LevelData> level = ReadLevelFile(path, error);
    if (level == nullptr) {
      std::cerr << path << ": " << error << '\n';
      unreadable = true;
      ++withProblems;
      continue;
    }
    const std::vector<LevelProblem> problems = CheckLevel(*level);
    for (const LevelProblem& problem : problems) std::cout << path << ": " << problem.ToString() << '\n';
    if (!problems.empty()) ++withProblems;
  }
  std::cout << Format("{0} levels checked, {1} with problems", paths.size(), withProblems) << '\n';
  if (unreadable) return kExitUsage;
  return withProblems > 0 ? kExitProblems : kExitOk;
}

const RegisterCommand kCheck{ToolCommand{
    "check",
    "Check that each level parses, its pieces lie on the board without overlapping, and together tile it",
    [](CLI::App& sub) -> std::function<int()> {
      auto paths = std::make_shared<std::vector<std::string>>();
      sub.add_option("FILE", *paths, "level files")->required();
      return [paths] { return RunCheck(*paths); };
    }}};

}  // namespace
}  // namespace quorrel::tools
