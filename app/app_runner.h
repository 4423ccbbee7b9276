#pragma once
// The game's frame loop over the SDL front end: input (the window's and a script's) into the
// engine and the UI, one engine frame, the draw pass, screenshots, and a clean way out.

#include "app/command_line.h"

namespace quorrel {

// Runs the game; the process's exit status.
int RunApp(const AppOptions& options);

}  // namespace quorrel
