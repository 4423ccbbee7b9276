/*
 * Catches the two kinds of report on which Xlib would end the process. A protocol error naming the
 * watched window sets a flag that X11WindowGone reads, while other errors pass to the handler
 * installed before; a lost connection runs the stored callback and exits. WatchX11Display is meant
 * to be called once: a second call would make OnProtocolError its own predecessor.
 */
#include "platform/sdl/x11_display_watch.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/log.h"

namespace quorrel::sdl {
namespace {

XErrorHandler previousErrorHandler = nullptr;
Window watchedWindow = 0;
std::atomic<bool> windowGone{false};
std::function<void()>& ConnectionLost() {
  static std::function<void()> handler;
  return handler;
}

int OnProtocolError(Display* display, XErrorEvent* error) {
  const bool aboutOurWindow =
      (error->error_code == BadWindow || error->error_code == BadDrawable) &&
      error->resourceid == watchedWindow;
  if (aboutOurWindow) {
    windowGone = true;
    return 0;
  }
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

// Xlib ends the process once this returns, so it does not return.
int OnConnectionLost(Display*) {
  log::Warning("[Video] The connection to the display is lost: saving and quitting");
  if (const std::function<void()>& save = ConnectionLost()) save();
  // Skips static destructors and atexit handlers, which could still use the dead connection.
  std::_Exit(0);
}

}  // namespace

bool WatchX11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11)
    return false;
  // Set before the handlers go in, since OnProtocolError compares against it.
  watchedWindow = info.info.x11.window;
  previousErrorHandler = XSetErrorHandler(OnProtocolError);
  XSetIOErrorHandler(OnConnectionLost);
  return true;
}

bool X11WindowGone() {
  return windowGone;
}

void SetX11ConnectionLostHandler(std::function<void()> handler) {
  ConnectionLost() = std::move(handler);
}

}  // namespace quorrel::sdl
