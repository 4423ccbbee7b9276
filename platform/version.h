#pragma once
// The project's one version, set by `project(quorrel VERSION ...)` in the top CMakeLists.txt:
// every program's --version, the packages and the game's version text all print this.

#include <string_view>

namespace quorrel {

// "MAJOR.MINOR": a plain decimal, because the game's update check reads it as a number.
std::string_view ProjectVersion();

}  // namespace quorrel
