#include "tests/app/run_game.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/files.h"

extern char** environ;

namespace quorrel::testing {

namespace {

int Spawn(const std::vector<std::string>& args, const std::string& errorFile, std::string* errors,
          bool withoutDisplay, bool skipLoading) {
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
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  *errors = files::ReadText(errorFile).value_or("");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunGame(const std::vector<std::string>& args, const std::string& errorFile, std::string* errors,
            bool withoutDisplay) {
  return Spawn(args, errorFile, errors, withoutDisplay, true);
}

int RunGameWithLoading(const std::vector<std::string>& args, const std::string& errorFile,
                       std::string* errors) {
  return Spawn(args, errorFile, errors, false, false);
}

}  // namespace quorrel::testing
