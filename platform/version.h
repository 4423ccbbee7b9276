#pragma once
// The project's identity, set in the top CMakeLists.txt: its one version (`project(quorrel
// VERSION ...)`), which every program's --version, the packages and the game's version text
// print, and the desktop id the desktop entry, icon and AppStream file are named by.

#include <string_view>

namespace quorrel {

// "MAJOR.MINOR": a plain decimal, because the game's update check reads it as a number.
std::string_view ProjectVersion();
// "org.quorrel.Quorrel": the window names itself so, and a dock finds its desktop entry.
std::string_view DesktopId();

}  // namespace quorrel
