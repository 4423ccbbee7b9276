#include "platform/sdl/font_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/files.h"

extern char** environ;

namespace quorrel::sdl {

Result<std::string> RunForOutput(const char* const* argv) {
  const std::string program = argv[0];
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Error{"cannot start " + program};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawnp takes char* const[] for historical reasons; it does not write to the strings.
  const int rc =
      posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return Error{"cannot start " + program};
  }
  std::array<char, 512> buffer{};
  std::string output;
  for (;;) {
    const ssize_t n = read(fds[0], buffer.data(), buffer.size());
    if (n > 0) {
      output.append(buffer.data(), static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Error{program + " failed"};
  return output;
}

Result<std::string> FindFontFile() {
  const std::string family = kFontFamily;
  // The package's own path first: asking fontconfig starts a program, which costs more than the
  // rest of the game's start-up.
  if (files::Exists(kStandardFontPath)) return std::string(kStandardFontPath);
  static constexpr const char* kArgv[] = {"fc-match", "-f", "%{file}", kFontFamily, nullptr};
  // fc-match always answers with some font; only take it when it is the family we asked for.
  if (Result<std::string> matched = RunForOutput(kArgv);
      matched && matched.value().find("DejaVuSans.ttf") != std::string::npos &&
      files::Exists(matched.value())) {
    return matched;
  }
  return Error{"The font " + family + " was not found (neither through fontconfig nor at " +
               kStandardFontPath + "). Install the package fonts-dejavu-core."};
}

namespace {

// The standard path when it exists, else the file fontconfig gives for `pattern` when its name
// holds `expected` (fc-match always answers with some font), else empty.
std::string FindFace(const char* pattern, const char* expected, const char* standardPath) {
  if (files::Exists(standardPath)) return standardPath;
  const char* argv[] = {"fc-match", "-f", "%{file}", pattern, nullptr};
  Result<std::string> matched = RunForOutput(argv);
  if (matched && matched.value().find(expected) != std::string::npos &&
      files::Exists(matched.value())) {
    return std::move(matched).value();
  }
  return {};
}

}  // namespace

FontFiles FindFontFiles(const std::string& fallback) {
  FontFiles found;
  found.regular = FindFace("Inter:style=Regular", "Inter-Regular", kInterRegularPath);
  found.semiBold = FindFace("Inter:style=SemiBold", "Inter-SemiBold", kInterSemiBoldPath);
  found.icons = FindFace("Material Icons", "MaterialIcons-Regular", kIconFontPath);
  return FallBackToDejaVu(std::move(found), fallback);
}

FontFiles FallBackToDejaVu(FontFiles found, const std::string& fallback) {
  std::string missing;
  auto fallBack = [&](std::string& path, const char* what) {
    // A face already found is left alone, so a complete set comes back unchanged and without a new
    // warning.
    if (!path.empty()) return;
    path = fallback;
    missing += missing.empty() ? what : std::string(", ") + what;
  };
  fallBack(found.regular, "Inter Regular (fonts-inter)");
  fallBack(found.semiBold, "Inter SemiBold (fonts-inter)");
  fallBack(found.icons, "Material Icons (fonts-material-design-icons-iconfont)");
  if (!missing.empty()) {
    found.warning = "[Fonts] Not found: " + missing + "; drawing with DejaVu Sans instead.";
  }
  return found;
}

}  // namespace quorrel::sdl
