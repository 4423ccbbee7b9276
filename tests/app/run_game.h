#pragma once
// Runs the built game as a child process, the way a player's shell would.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorrel::testing {

// How a run of the game went: its exit status (-1 when it did not start or did not exit) and
// what it wrote to its error output (the log included), which a test shows beside a failure.
struct GameRun {
  int status = -1;
  std::string errors;
};

// Runs the game with `args` and --skip-loading (so it opens on the home screen), its error output
// going to `errorFile`. With `withoutDisplay` the display variables are taken out of its
// environment.
GameRun RunGame(const std::vector<std::string>& args, const std::string& errorFile,
                bool withoutDisplay = false);
// The same as a player starts it: on the loading screen.
GameRun RunGameWithLoading(const std::vector<std::string>& args, const std::string& errorFile);
// Success when the run exited with status 0; else a failure that shows its status and its error
// output.
::testing::AssertionResult ExitedCleanly(const GameRun& run);
// Success when the run ended with `status` and its error output holds `text`; else a failure that
// shows its status and its error output.
::testing::AssertionResult EndedWith(const GameRun& run, int status, const std::string& text);

// How a started game ended.
struct GameExit {
  bool exited = false;  // it returned from main or called exit
  int status = -1;      // its exit status when it exited
  int signal = 0;       // the signal that ended it otherwise
};

// A game started like RunGame (with --skip-loading) and left running: the test signals it and
// waits for it. A game still running when the object goes is killed and reaped, so a failed
// test leaves no process behind.
class StartedGame {
 public:
  StartedGame(const std::vector<std::string>& args, const std::string& errorFile);
  ~StartedGame();
  StartedGame(const StartedGame&) = delete;
  StartedGame& operator=(const StartedGame&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // How it ended, once it has; nothing while it runs. Does not wait.
  std::optional<GameExit> Ended();
  // Waits until it ends, up to `limit`; nothing when it is still running then.
  std::optional<GameExit> WaitForExit(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<GameExit> exit_;
};

// Waits until `path` exists (the game writes its files atomically, so it is whole then), up to
// `limit`, giving up early when `game` ends first; whether it exists.
bool WaitForFile(const std::string& path, StartedGame& game, std::chrono::milliseconds limit);

}  // namespace quorrel::testing
