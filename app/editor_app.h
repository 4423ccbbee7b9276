#pragma once
// `quorrel --edit FILE [--grid N]`: the level editor in a scene of its own instead of the game.
// FILE is opened when it exists (its pieces traced on the grid), else a new board of N cells a
// side (default 4) is drawn and saved to it.

#include "app/command_line.h"
#include "app/script.h"

namespace quorrel {

int RunEditor(const AppOptions& options, ScriptPlayer& script);

}  // namespace quorrel
