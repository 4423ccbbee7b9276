#pragma once
// Runs the built game as a child process, the way a player's shell would.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorrel::testing {

// Runs the game with `args` and --skip-loading (so it opens on the home screen); its exit status,
// with its error output in `errors`. With `withoutDisplay` the display variables are taken out of
// its environment.
int RunGame(const std::vector<std::string>& args, const std::string& errorFile, std::string* errors,
            bool withoutDisplay = false);
// The same as a player starts it: on the loading screen.
int RunGameWithLoading(const std::vector<std::string>& args, const std::string& errorFile,
                       std::string* errors);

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
