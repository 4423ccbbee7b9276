#pragma once
// The game's command line.

#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace quorrel {

// The largest window or offscreen side the game draws (the frame alone is 1 GiB there).
inline constexpr int kMaxOutputSide = 16384;

struct AppOptions {
  bool offscreen = false;
  bool skipLoading = false;      // start on the game scene, without the loading screen
  std::optional<float> fixedDt;  // seconds per frame instead of the measured time
  std::optional<long> frames;    // run this many frames, then quit
  std::string scriptPath;
  std::string screenshotPath;  // PNG of the last frame
  std::string dataDir;
  std::string contentDir;
  std::string levelPath;    // --level: open this level file straight on the board
  bool watchLevel = false;  // --watch: set the board up again whenever that file changes
  std::string editPath;     // --edit: the level editor on this file instead of the game
  int editGrid = 0;         // --grid: cells a side of a new board in the editor
  int width = 0;            // output size in pixels; 0 × 0 picks one
  int height = 0;
  bool help = false;
  bool version = false;
};

// The options, or why the line cannot be used; `args` without argv[0].
Result<AppOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace quorrel
