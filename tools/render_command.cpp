// quorrel-levels render FILE... -o OUT.png [--size PX] [--second]: pictures of levels as the
// player sees them solved; several files make one sheet with each file's name under its board.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/format.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"
#include "tools/command_registry.h"
#include "tools/level_file.h"
#include "tools/natural_order.h"
#include "tools/render_sheet.h"

namespace quorrel::tools {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultBoardSize = 512;
constexpr int kSmallestBoard = 64;
constexpr int kLargestBoard = 4096;

struct RenderOptions {
  std::vector<std::string> files;
  std::string output;
  int size = kDefaultBoardSize;
  bool second = false;  // draw another solution beside the first where there is one
};

// The output's folder must already exist: a typo in it should not leave pictures somewhere new.
bool CheckOutput(const RenderOptions& options) {
  if (options.output.empty()) {
    std::cerr << "render: the output file name is empty; give -o OUT.png\n";
    return false;
  }
  const fs::path parent = fs::path(options.output).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    std::cerr << options.output << ": the folder " << parent.string() << " does not exist\n";
    return false;
  }
  if (fs::is_directory(options.output, ec)) {
    std::cerr << options.output << ": is a folder, not a picture file\n";
    return false;
  }
  for (const std::string& file : options.files) {
    if (fs::equivalent(file, options.output, ec)) {
      std::cerr << options.output << ": is one of the level files; it would be overwritten\n";
      return false;
    }
  }
  // The picture is PNG whatever the name says: a .jpg holding PNG data misleads every viewer.
  std::string extension = fs::path(options.output).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension != ".png") {
    std::cerr << options.output << ": the picture is written as PNG; give a name ending in .png\n";
    return false;
  }
  return true;
}

struct ReadLevels {
  std::vector<std::unique_ptr<LevelData>> levels;
  std::vector<SheetEntry> entries;
  int failed = 0;
  int skipped = 0;  // the manifest and the pack index beside the levels
};

// A level is drawn only when it passes the level check: a broken one would draw a broken board.
std::string Refusal(LevelData& level) {
  if (!level.IsPlayable()) return level.ParseError();
  const std::vector<LevelProblem> problems = CheckLevel(level);
  if (problems.empty()) return "";
  std::string text = problems.front().ToString();
  if (problems.size() > 1)
    text += Format(" (and {0} more problems; see quorrel-levels check)", problems.size() - 1);
  return text;
}

ReadLevels ReadAll(const RenderOptions& options) {
  ReadLevels read;
  std::vector<std::string> files = options.files;
  std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return NaturallyBefore(fs::path(a).filename().string(), fs::path(b).filename().string());
  });
  for (const std::string& path : files) {
    std::string error;
    std::unique_ptr<LevelData> level = ReadLevelFile(path, error);
    if (const std::string other = level ? KnownOtherFile(*level) : ""; !other.empty()) {
      std::cerr << path << ": skipped, " << other << '\n';
      ++read.skipped;
      continue;
    }
    if (level != nullptr) error = Refusal(*level);
    if (level == nullptr || !error.empty()) {
      std::cerr << path << ": " << error << '\n';
      ++read.failed;
      continue;
    }
    const std::string name = fs::path(path).filename().string();
    read.entries.push_back({name, level.get(), std::nullopt});
    if (options.second) {
      SolveResult solved = SolveLevel(*level, SolveOptions{2}).ValueOr({});
      if (solved.other)
        read.entries.push_back({name + " (2nd)", level.get(), std::move(solved.other)});
    }
    read.levels.push_back(std::move(level));
  }
  return read;
}

int RunRender(const RenderOptions& options) {
  if (!CheckOutput(options)) return kExitUsage;
  const ReadLevels read = ReadAll(options);
  if (read.entries.empty()) {
    std::cerr << "no level could be read; nothing was drawn\n";
    return kExitUsage;
  }
  const SheetLayout layout = SheetLayout::For(read.entries.size(), options.size);
  if (layout.width > kLargestSheetSide || layout.height > kLargestSheetSide) {
    std::cerr << Format(
        "the picture would be {0} × {1} pixels, more than {2} on a side; use a smaller --size or "
        "fewer files\n",
        layout.width, layout.height, kLargestSheetSide);
    return kExitUsage;
  }
  // The PNG is written atomically: a failed run never leaves half a picture where one was.
  if (const Result<void> drawn = RenderSheet(read.entries, layout, options.output); !drawn) {
    std::cerr << options.output << ": " << drawn.error() << '\n';
    return kExitUsage;
  }
  std::cout << Format("{0}: {1} of {2} levels, {3} × {4} pixels\n", options.output,
                      read.levels.size(), options.files.size() - read.skipped, layout.width,
                      layout.height);
  return read.failed > 0 ? kExitProblems : kExitOk;
}

const RegisterCommand kRender{ToolCommand{
    "render",
    "Draw levels solved, as the player sees them, into a PNG; several files make one sheet",
    [](CLI::App& sub) -> std::function<int()> {
      auto options = std::make_shared<RenderOptions>();
      sub.add_option("FILE", options->files, "level files")->required();
      sub.add_option("-o,--output", options->output, "the PNG to write (its folder must exist)")
          ->required();
      sub.add_option("--size", options->size, "side of one board in pixels")
          ->check(CLI::Range(kSmallestBoard, kLargestBoard))
          ->capture_default_str();
      sub.add_flag("--second", options->second,
                   "draw, beside a level with more than one solution, another solution");
      return [options] { return RunRender(*options); };
    }}};

}  // namespace
}  // namespace quorrel::tools
