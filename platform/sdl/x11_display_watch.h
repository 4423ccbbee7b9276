#pragma once
// The X11 connection under an SDL window, watched: Xlib ends the process (status 1) on a lost
// connection and on a protocol error, so a closed display or a window destroyed by another
// program (a window manager's kill, `xdotool windowclose`) would take the player's progress since
// the last save with it. Kept apart so the X headers' macros stay in one file.

#include <SDL.h>

#include <functional>

namespace quorrel::sdl {

// Installs the handlers when the window lies on an X11 display; false when it does not.
bool WatchX11Display(SDL_Window* window);
// Whether a protocol error said the window is gone (the game then quits as if asked to).
bool X11WindowGone();
// What runs, on the main thread, when the connection is lost for good, before the process ends
// with status 0: the game's one chance to save. Empty: nothing.
void SetX11ConnectionLostHandler(std::function<void()> handler);

}  // namespace quorrel::sdl
