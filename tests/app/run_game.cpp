/*
 * Starts the game binary as a child process, waits for it, and turns its wait status into
 * something a test can check. Spawn builds the child's arguments, environment and file descriptors
 * for both ways of running. RunGame and RunGameWithLoading block until the child ends, then read
 * its error file, while StartedGame keeps the process id so that a test can poll the child with
 * Ended. A child can be reaped just once, so StartedGame stores the result in exit_, and its other
 * methods rely on that.
 */
#include "tests/app/run_game.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/files.h"

extern char** environ;

namespace quorrel::testing {

namespace {

// Starts the game; its process id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errorFile, bool withoutDisplay,
            bool skipLoading) {
  std::vector<std::string> all = {QUORREL_GAME_BINARY};
  if (skipLoading) all.push_back("--skip-loading");
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (withoutDisplay && (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
                           entry.starts_with("SDL_VIDEODRIVER="))) {
      continue;
    }
    envStore.push_back(entry);
  }
  // These pointers lead into the strings of envStore, so they are taken only after it has stopped
  // growing; a later push_back could move the strings and leave them dangling.
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // The game starts as from a player's shell: no signal blocked, whatever the test runner blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number rather than setting errno, and pid has meaning only when
  // that number is 0.
  return rc == 0 ? pid : -1;
}

// An exit with 2 gives exited true, status 2, signal 0; a death by SIGKILL gives exited false,
// status -1, signal 9.
GameExit ExitOf(int status) {
  GameExit exit;
  exit.exited = WIFEXITED(status);
  if (exit.exited) exit.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
  return exit;
}

GameRun RunToEnd(pid_t pid, const std::string& errorFile) {
  if (pid < 0) return {};
  int status = 0;
  // A signal to the test runner can interrupt the wait; without the retry, status would still be 0
  // and read as a normal exit.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, files::ReadText(errorFile).ValueOr("")};
}

// Between two looks at a child: short, so a test goes on soon after what it waits for happens.
constexpr std::chrono::milliseconds kPollInterval{10};

}  // namespace

GameRun RunGame(const std::vector<std::string>& args, const std::string& errorFile,
                bool withoutDisplay) {
  return RunToEnd(Spawn(args, errorFile, withoutDisplay, true), errorFile);
}

GameRun RunGameWithLoading(const std::vector<std::string>& args, const std::string& errorFile) {
  return RunToEnd(Spawn(args, errorFile, false, false), errorFile);
}

::testing::AssertionResult ExitedCleanly(const GameRun& run) {
  return EndedWith(run, 0, "");
}

::testing::AssertionResult EndedWith(const GameRun& run, int status, const std::string& text) {
  if (run.status == status && run.errors.find(text) != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the game ended with status " << run.status << " (not "
                                       << status << " with \"" << text << "\")\n"
                                       << run.errors;
}

StartedGame::StartedGame(const std::vector<std::string>& args, const std::string& errorFile)
    : pid_(Spawn(args, errorFile, false, true)) {}

StartedGame::~StartedGame() {
  // Once exit_ is set the child is reaped and the system may give its id to another process, which
  // the kill would then hit.
  if (!started() || exit_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::optional<GameExit> StartedGame::Ended() {
  if (exit_ || !started()) return exit_;
  int status = 0;
  // With WNOHANG the call returns 0 while the child runs, so only a return of its own id is
  // recorded.
  if (waitpid(pid_, &status, WNOHANG) == pid_) exit_ = ExitOf(status);
  return exit_;
}

std::optional<GameExit> StartedGame::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!Ended() && started() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
  }
  // Looks once more, since the game may have ended during the last sleep.
  return Ended();
}

bool WaitForFile(const std::string& path, StartedGame& game, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!files::Exists(path)) {
    if (game.Ended() || !game.started() || std::chrono::steady_clock::now() >= deadline) {
      // The game may write the file and end between the loop's check and this one, so the file is
      // looked for again before giving up.
      return files::Exists(path);
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

}  // namespace quorrel::testing
