#pragma once
// The game's run: the content checked, the data folder locked, the window, the engine, the
// services and the scenes made, the frame loop (app/frame_loop.h) run, and a clean way out.

#include "app/command_line.h"
#include "platform/video.h"

namespace quorrel {

// Runs the game; the process's exit status.
int RunApp(const AppOptions& options);
// The window (or offscreen surface) the options ask for.
VideoConfig VideoConfigFor(const AppOptions& options);

}  // namespace quorrel
