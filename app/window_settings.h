#pragma once
// The window's placement kept in the data folder ("window.json"), written atomically like the
// game's other files when the game ends and read at the next start.

#include <optional>
#include <string>

#include "platform/window_placement.h"

namespace quorrel {

inline constexpr const char* kWindowSettingsFile = "window.json";

// Nothing when there is no file or it cannot be read as a placement (a warning says which).
std::optional<WindowPlacement> LoadWindowSettings(const std::string& dataFolder);
// False, with a warning, when the file cannot be written.
bool SaveWindowSettings(const std::string& dataFolder, const WindowPlacement& placement);

}  // namespace quorrel
