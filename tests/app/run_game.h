#pragma once
// Runs the built game as a child process, the way a player's shell would.

#include <string>
#include <vector>

namespace quorrel::testing {

// Runs the game with `args`; its exit status, with its error output in `errors`. With
// `withoutDisplay` the display variables are taken out of its environment.
int RunGame(const std::vector<std::string>& args, const std::string& errorFile, std::string* errors,
            bool withoutDisplay = false);

}  // namespace quorrel::testing
