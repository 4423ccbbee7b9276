// quorrel: the game.

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_runner.h"
#include "app/command_line.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const quorrel::Result<quorrel::AppOptions> parsed = quorrel::ParseCommandLine(args);
  if (!parsed) {
    std::fprintf(stderr, "quorrel: %s\n", parsed.error().c_str());
    // Status 2 marks a command line that could not be parsed; otherwise the status is 0 for help
    // or version, or RunApp's result.
    return 2;
  }
  if (parsed.value().help) {
    std::fputs(quorrel::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.value().version) {
    const std::string_view version = quorrel::ProjectVersion();
    // A string_view need not end in a null byte, so its length is passed as the precision.
    std::printf("quorrel %.*s\n", static_cast<int>(version.size()), version.data());
    return 0;
  }
  return quorrel::RunApp(parsed.value());
}
