#pragma once
// Runs the built game as a child process, the way a player's shell would.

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

}  // namespace quorrel::testing
