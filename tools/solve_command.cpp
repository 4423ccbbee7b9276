// quorrel-levels solve FILE... [--max N] [--max-effort N] [--engine E] [--json]: how many ways
// each level's pieces fill its board, the search effort as a measure of difficulty, and another
// solution where there is one.

#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/json_value.h"
#include "tools/command_line_errors.h"
#include "tools/command_registry.h"
#include "tools/level_file.h"
#include "tools/solve_report.h"

namespace quorrel::tools {
namespace {

// Solves each named level in turn and reports the count of solutions, the effort and the time, as
// text lines or as one JSON array. The command's setup at the end binds the options to a shared
// SolveSettings and hands back a runner, which calls RunSolve after parsing. RunSolve passes each
// solver result to SolveTally and then to ResultLine or ResultJson, while three flags gather what
// decides the exit status. A file that cannot be read travels the same path as an error result, so
// one bad file does not stop the rest.
struct SolveSettings {
  std::vector<std::string> files;
  std::int64_t max = 1000;
  std::uint64_t maxEffort = 0;  // 0: search to the end
  SolveEngines engines = SolveEngines::kAll;
  bool json = false;
};

// Plain decimals ("0.00004", never "4e-05"), so the times read and sort as they stand.
std::string Seconds(double seconds) {
  return JsonNumberText(static_cast<float>(seconds));
}

// An array of [x,y] pairs in the order of the vector, so a pair's place in the array is its index;
// an empty vector gives "[]".
std::string PositionsJson(const std::vector<Vector2>& positions) {
  std::string out = "[";
  for (std::size_t i = 0; i < positions.size(); ++i) {
    out += Format("{0}[{1},{2}]", i > 0 ? "," : "", ShortestText(positions[i].x),
                  ShortestText(positions[i].y));
  }
  return out + "]";
}

std::string ResultJson(const std::string& path, const Result<SolveResult>& solved, double seconds) {
  std::string out = "{\"file\":" + ConvertToJsonString(JsonValue(path));
  // A failed result has no counts to read, so its object closes here with only "file" and "error".
  if (!solved) return out + ",\"error\":" + ConvertToJsonString(JsonValue(solved.error())) + "}";
  const SolveResult& r = solved.value();
  out += Format(",\"solutions\":{0},\"capped\":{1},\"effort\":{2},\"seconds\":{3},\"intended\":{4}",
                r.solutions, r.capped ? "true" : "false", r.effort, Seconds(seconds),
                r.intendedFound ? "true" : "false");
  out += Format(",\"gave_up\":{0}", r.gaveUp ? "true" : "false");
  out += ",\"other\":" + (r.other ? PositionsJson(*r.other) : std::string("null"));
  return out + "}";
}

std::string ResultLine(const std::string& path, LevelData& level, const SolveResult& r,
                       double seconds) {
  std::string line =
      Format("{0}: {1}, effort {2}, {3} s", path, SolutionCount(r), r.effort, Seconds(seconds));
  if (r.gaveUp) line += "; gave up at --max-effort, so there may be more";
  // Only a finished count can say this: a search that was capped or gave up may have stopped
  // before reaching the pieces' own places.
  if (r.solutions > 0 && !r.intendedFound && !r.capped && !r.gaveUp) {
    line += "; the pieces' own places are not one of them";
  }
  if (r.other) line += "; another: " + MovedPieces(level, *r.other);
  return line;
}

// What the summary line counts.
struct SolveTally {
  int solved = 0;
  int one = 0;
  int more = 0;
  int none = 0;
  int gaveUp = 0;
  int unreadable = 0;
  double seconds = 0;

  // Each result lands either in `unreadable` or in `solved`, and a solved one in exactly one of
  // the four classes, so one + more + none + gaveUp equals solved.
  void Add(const Result<SolveResult>& result, double took) {
    seconds += took;
    if (!result) {
      ++unreadable;
      return;
    }
    const SolveResult& r = result.value();
    ++solved;
    // Giving up matters only while the class is open. With 0 or 1 solutions found, more could
    // follow; with 2 found the level has more than one whatever the rest of the search holds, so
    // it counts under `more`.
    if (r.gaveUp && r.solutions < 2) {
      ++gaveUp;
    } else if (r.solutions == 0) {
      ++none;
    } else if (r.solutions == 1) {
      ++one;
    } else {
      ++more;
    }
  }
  // "3 levels: 2 with one solution, 1 with more, 0 with none, 0 given up, in 0.0012 s".
  std::string Line() const {
    std::string line = Format(
        "{0} level{1}: {2} with one solution, {3} with more, {4} with none, {5} given up, in {6} s",
        solved, solved == 1 ? "" : "s", one, more, none, gaveUp, Seconds(seconds));
    // These files are outside the leading number: three solved and one failed read "3 levels: ...;
    // 1 could not be read".
    if (unreadable > 0) line += Format("; {0} could not be read", unreadable);
    return line;
  }
};

int RunSolve(const SolveSettings& s) {
  bool unreadable = false;
  bool unsolvable = false;
  bool gaveUp = false;  // a count that stopped at --max-effort is not known to be complete
  SolveTally tally;
  // JSON objects wait here until the last file is done, because the array is printed whole; text
  // lines go out as each level finishes.
  std::vector<std::string> objects;
  for (const std::string& path : s.files) {
    std::string error;
    std::unique_ptr<LevelData> level = ReadLevelFile(path, error);
    // A null level gives an empty `other` and falls through to be reported as an error. A skipped
    // file touches neither the tally nor the exit status.
    if (const std::string other = level ? KnownOtherFile(*level) : ""; !other.empty()) {
      if (s.json) {
        objects.push_back("{\"file\":" + ConvertToJsonString(JsonValue(path)) +
                          ",\"skipped\":" + ConvertToJsonString(JsonValue(other)) + "}");
      } else {
        std::cout << path << ": skipped, " << other << '\n';
      }
      continue;
    }
    // Starts as the read error and is replaced only when there is a level to solve, so an ok
    // result implies that `level` is not null; the ResultLine call below relies on this when it
    // dereferences it.
    Result<SolveResult> result = Error{error};
    double seconds = 0;
    if (level != nullptr) {
      // The clock covers the solving alone, not the reading of the file; a file that was not read
      // adds 0 seconds.
      const auto started = std::chrono::steady_clock::now();
      result = SolveLevel(*level, SolveOptions{s.max, s.maxEffort, s.engines});
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    tally.Add(result, seconds);
    unreadable = unreadable || !result.ok();
    // No solutions after giving up proves nothing, so that level sets `gaveUp` instead.
    unsolvable =
        unsolvable || (result.ok() && result.value().solutions == 0 && !result.value().gaveUp);
    // Wider than the tally's class: a level that gave up with 5 solutions is tallied under `more`
    // but still sets this flag, since its count may be short.
    gaveUp = gaveUp || (result.ok() && result.value().gaveUp);
    if (s.json) {
      objects.push_back(ResultJson(path, result, seconds));
    } else if (!result.ok()) {
      std::cerr << path << ": " << result.error() << '\n';
    } else {
      // Flushed per level, so finished results show while a long search is still running.
      std::cout << ResultLine(path, *level, result.value(), seconds) << '\n' << std::flush;
    }
  }
  if (s.json) {
    std::cout << '[';
    for (std::size_t i = 0; i < objects.size(); ++i)
      std::cout << (i > 0 ? ",\n" : "") << objects[i];
    std::cout << "]\n";
  } else {
    std::cout << tally.Line() << '\n';
  }
  // The order ranks the outcomes: an unreadable file hides an unsolvable level, and either hides a
  // search that gave up.
  if (unreadable) return kExitUsage;
  if (unsolvable) return kExitProblems;
  return gaveUp ? kExitGaveUp : kExitOk;
}

const RegisterCommand kSolve{ToolCommand{
    "solve",
    "Count the ways each level's pieces fill its board, with the search effort and "
    "another solution",
    [](CLI::App& sub) -> std::function<int()> {
      // Shared because the options keep references to these fields and parsing happens after this
      // setup has returned; the runner's copy of the pointer keeps them alive until the run.
      auto s = std::make_shared<SolveSettings>();
      sub.add_option("FILE", s->files, "level files")->required();
      sub.add_option("--max", s->max, "stop counting at this many solutions")
          ->check(CLI::Range(std::int64_t{1}, std::int64_t{1000000000}))
          ->capture_default_str();
      sub.add_option("--max-effort", s->maxEffort,
                     "give up after visiting this many search nodes (0: never)")
          ->check(WholeNumber64())
          ->capture_default_str();
      // The words are matched in any case and turned into the enum while parsing; a word outside
      // the map is a command line error, so RunSolve does not see it.
      sub.add_option("--engine", s->engines,
                     "which engines count: all (the search, then all in turns), "
                     "search, sat or links (dancing links) alone")
          ->transform(CLI::CheckedTransformer(
              std::map<std::string, SolveEngines>{{"all", SolveEngines::kAll},
                                                  {"search", SolveEngines::kSearch},
                                                  {"sat", SolveEngines::kSat},
                                                  {"links", SolveEngines::kDancingLinks}},
              CLI::ignore_case))
          ->capture_default_str();
      sub.add_flag("--json", s->json, "one JSON array with an object per file");
      sub.footer(
          "Exit status: 0 every level counted; 1 a level has no solution; 2 a file "
          "cannot be read; 3 the search gave up at --max-effort on a level (its count "
          "may be short), with no level unsolvable or unreadable.");
      return [s] { return RunSolve(*s); };
    }}};

}  // namespace
}  // namespace quorrel::tools
