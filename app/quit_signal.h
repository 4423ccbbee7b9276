#pragma once
// SIGTERM, SIGINT and SIGHUP (its terminal closed) ask the game to quit. The handler only sets a
// flag; the frame loop reads it and leaves through the normal path, so the scene is unloaded and
// everything saved.

namespace quorrel {

void InstallQuitSignals();
bool QuitSignalled();
// Forgets a received signal (tests).
void ClearQuitSignal();

}  // namespace quorrel
