// quorrel-levels check FILE... [--unique]: whether each level is playable and sound, and with
// --unique whether its pieces fill the board in one way only.

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/json.h"
#include "puzzle/level_check.h"
#include "puzzle/level_members.h"
#include "puzzle/level_solver.h"
#include "tools/command_line_errors.h"
#include "tools/command_registry.h"
#include "tools/level_file.h"
#include "tools/solve_report.h"

namespace quorrel::tools {
namespace {

// Search nodes --unique spends on a level (some seconds): beyond them a level of very many pieces
// is reported as not settled rather than keeping the check waiting.
constexpr std::uint64_t kUniqueBudget = 10'000'000;

std::vector<LevelProblem> Problems(LevelData& level, bool unique) {
  std::vector<LevelProblem> problems = CheckLevel(level);
  if (!unique || !problems.empty()) return problems;
  const SolveResult solved = SolveLevel(level, SolveOptions{2, kUniqueBudget}).ValueOr({});
  if (solved.gaveUp && solved.solutions < 2) {
    problems.push_back(
        {LevelProblem::kWholeLevel,
         Format("the solver gave up after {0} nodes; whether it has one solution is not known",
                solved.effort)});
  } else if (solved.solutions == 0) {
    problems.push_back({LevelProblem::kWholeLevel, "the solver finds no way to fill the board"});
  } else if (solved.solutions > 1) {
    std::string text = "has more than one solution";
    if (solved.other) text += "; another: " + MovedPieces(level, *solved.other);
    problems.push_back({LevelProblem::kWholeLevel, text});
  }
  return problems;
}

int RunCheck(const std::vector<std::string>& paths, bool unique) {
  int checked = 0;
  int withProblems = 0;
  bool unreadable = false;
  for (const std::string& path : paths) {
    std::string error;
    std::unique_ptr<LevelData> level = ReadLevelFile(path, error);
    if (level == nullptr) {
      std::cerr << path << ": " << error << '\n';
      unreadable = true;
      ++checked;
      ++withProblems;
      continue;
    }
    if (const std::string other = KnownOtherFile(*level); !other.empty()) {
      std::cout << path << ": skipped, " << other << '\n';
      continue;
    }
    ++checked;
    const std::vector<LevelProblem> problems = Problems(*level, unique);
    for (const LevelProblem& problem : problems)
      std::cout << path << ": " << problem.ToString() << '\n';
    if (problems.empty()) continue;
    ++withProblems;
    // Other members are let be in a sound level; beside problems they are the likely cause.
    for (const LevelMemberNote& note : UnknownLevelMembers(*level))
      std::cout << path << ": " << note.ToString() << '\n';
  }
  std::cout << Format("{0} level{1} checked, {2} with problems", checked, checked == 1 ? "" : "s",
                      withProblems)
            << '\n';
  if (unreadable) return kExitUsage;
  return withProblems > 0 ? kExitProblems : kExitOk;
}

const RegisterCommand kCheck{ToolCommand{
    "check",
    "Check that each level parses, its pieces lie on the board without overlapping, and together "
    "tile it",
    [](CLI::App& sub) -> std::function<int()> {
      auto paths = std::make_shared<std::vector<std::string>>();
      auto unique = std::make_shared<bool>(false);
      sub.add_option("FILE", *paths, "level files")->required();
      sub.add_flag("--unique", *unique,
                   "a level whose pieces fill the board in more than one way is a problem");
      return [paths, unique] { return RunCheck(*paths, *unique); };
    }}};

}  // namespace
}  // namespace quorrel::tools
