#pragma once
// The desktop front end: one window (or an offscreen surface for automation) that shows the
// portrait reference screen scaled to fit with letterboxing (or, for a wide window, a wider
// reference screen that fills it), the renderer that draws into it,
// and the input it receives, already turned into reference-screen coordinates (origin at the
// lower-left corner, y upward). Also the clipboard and opening web addresses.
//
// The renderer it hands out implements the engine's drawing interface (platform/renderer.h); the
// header only names it so that this file stays free of any third-party header.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cursor.h"
#include "platform/result.h"
#include "platform/version.h"
#include "platform/window_placement.h"

namespace quorrel {

class Renderer;

struct VideoConfig {
  std::string title = "Quorrel";
  // The window's class (X11) and app id (Wayland): the desktop entry's name, so a dock shows the
  // running game with that entry's icon.
  std::string appId = std::string(DesktopId());
  // SDL's offscreen driver with a software renderer: no display needed, nothing shown.
  bool offscreen = false;
  // Output size in pixels; 0 × 0 picks one: the reference size offscreen, most of the display's
  // height in a window.
  int width = 0;
  int height = 0;
  float referenceWidth = 720;
  float referenceHeight = 1280;
  // A window wider than tall gets a wider reference screen (WideReferenceFor) instead of bars on
  // both sides; off, the reference screen is always the one above.
  bool widenForWideWindows = false;
  // A window (not offscreen) opens where it last was: this size unless `width` and `height` are
  // given, this position when it still lies on a display, fullscreen when it was.
  std::optional<WindowPlacement> placement;
  bool vsync = true;
  // Draws every triangle blended, through the renderer's general paths: the picture that the
  // cheap paths (blending only what is translucent) are checked against.
  bool blendEverything = false;
  // Where pictures named by a relative path are read from; empty: the environment's choice
  // (resources::ContentFolder).
  std::string contentFolder;
};

enum class VideoEventType {
  Quit,         // window closed (SIGTERM is read by the app's loop, not here)
  PointerDown,  // mouse button or finger down
  PointerMove,
  PointerUp,
  Scroll,        // mouse wheel; `scroll` is in lines, positive away from the user
  BackKey,       // Escape
  Paused,        // focus lost or minimised
  Resumed,       // focus regained or restored
  Redraw,        // the window's pixels were lost or its size changed: the next frame draws whole
  PointerLeave,  // the mouse left the window: nothing is under it any more
  Key,           // any other key, or a game controller button as the key it stands for
};

struct VideoEvent {
  VideoEventType type = VideoEventType::Quit;
  float x = 0;  // reference coordinates, for pointer and scroll events
  float y = 0;
  int pointerId = -1;  // -1 for the mouse; touch fingers from 0
  float scroll = 0;
  // Key events: the SDL key name ("Return", "Tab", "Left", "Z") and the modifiers held.
  std::string key{};
  bool ctrl = false;
  bool shift = false;
};

// Maps the reference screen onto an output of whole pixels: uniformly scaled to fit, centred,
// the rest left as bars. Output pixels have y downward from the top-left corner.
struct Letterbox {
  float scale = 1;
  float offsetX = 0;  // pixels from the output's left edge to the reference screen's
  float offsetY = 0;  // pixels from the output's top edge to the reference screen's
  float referenceWidth = 720;
  float referenceHeight = 1280;

  static Letterbox Fit(int outputWidth, int outputHeight, float refWidth, float refHeight) {
    Letterbox box;
    box.referenceWidth = refWidth;
    box.referenceHeight = refHeight;
    if (outputWidth <= 0 || outputHeight <= 0 || refWidth <= 0 || refHeight <= 0) return box;
    const float sx = static_cast<float>(outputWidth) / refWidth;
    const float sy = static_cast<float>(outputHeight) / refHeight;
    box.scale = sx < sy ? sx : sy;
    box.offsetX = (static_cast<float>(outputWidth) - refWidth * box.scale) / 2;
    box.offsetY = (static_cast<float>(outputHeight) - refHeight * box.scale) / 2;
    return box;
  }
  float PixelX(float refX) const { return offsetX + refX * scale; }
  float PixelY(float refY) const { return offsetY + (referenceHeight - refY) * scale; }
  float ReferenceX(float pixelX) const { return (pixelX - offsetX) / scale; }
  float ReferenceY(float pixelY) const { return referenceHeight - (pixelY - offsetY) / scale; }
};

// The reference screen for an output of that size: `portrait` (the designed screen) for an output
// as tall as wide or taller; for a wider one, as high as `portrait` and as wide as the output's
// shape, so the screen fills the window edge to edge.
inline Letterbox WideReferenceFor(int outputWidth, int outputHeight, float portraitWidth,
                                  float portraitHeight) {
  if (outputWidth <= outputHeight || outputHeight <= 0)
    return Letterbox::Fit(outputWidth, outputHeight, portraitWidth, portraitHeight);
  const float width =
      portraitHeight * static_cast<float>(outputWidth) / static_cast<float>(outputHeight);
  return Letterbox::Fit(outputWidth, outputHeight, width, portraitHeight);
}

class Video {
 public:
  virtual ~Video() = default;

  // Events since the last call, in arrival order. F11 (fullscreen) is handled inside.
  virtual std::vector<VideoEvent> PollEvents() = 0;
  // Waits up to `milliseconds` for an event without spinning (an idle or minimised window); the
  // event stays queued for PollEvents.
  virtual void WaitForEvent(int milliseconds) = 0;
  // Any thread: ends a WaitForEvent under way (or the next one) at once.
  virtual void Wake() = 0;

  // Draws the reference screen; valid as long as this object.
  virtual Renderer& renderer() = 0;
  virtual Letterbox letterbox() const = 0;
  virtual int outputWidth() const = 0;
  virtual int outputHeight() const = 0;

  // Writes what has been drawn since the renderer's BeginFrame as a PNG of the whole output.
  // Call before the renderer's EndFrame.
  virtual Result<void> SaveScreenshot(const std::string& path) = 0;

  // The mouse pointer's shape over the window, set only when it changes. Offscreen there is no
  // pointer to shape: the shape asked for is only kept, for cursor() to tell.
  virtual void SetCursor(CursorShape shape) = 0;
  virtual CursorShape cursor() const = 0;

  virtual void ToggleFullscreen() = 0;
  // Where the window stands now, to be restored at the next start (its size and position out of
  // fullscreen, and whether it is fullscreen); nothing offscreen.
  virtual std::optional<WindowPlacement> placement() const = 0;
  virtual bool SetClipboardText(std::string_view text) = 0;
  virtual std::string GetClipboardText() = 0;
  // Opens an http or https address in the user's browser; anything else is refused (false and a
  // log line).
  virtual bool OpenURL(const std::string& url) = 0;
  // Told, from any thread, of an address whose opener started but then failed (no browser).
  // Cleared with an empty function before whatever it reaches goes away.
  virtual void SetLateOpenFailureHandler(std::function<void(const std::string& url)> handler) = 0;
  // What runs, on the main thread and inside the backend, when the connection to the display is
  // lost for good (the X server gone), before the process ends with status 0: the game's one
  // chance to save, with no window left to draw in. A window destroyed by another program
  // arrives as a Quit event instead.
  virtual void SetDisplayLostHandler(std::function<void()> handler) = 0;
};

// Tells the player something that stops the game before a window exists (a second start), in a
// message box when a display is there; false when none could be shown.
bool ShowErrorMessageBox(const std::string& title, const std::string& text);

// The SDL2 front end. Nothing and a reason in `error` when it cannot start (for instance no
// display without `offscreen`).
Result<std::unique_ptr<Video>> MakeSdlVideo(const VideoConfig& config);

// The argument vector that opens `url` in the browser (xdg-open with the address as its one
// argument, never through a shell), or nothing when the address is not a plain http or https
// address: another scheme, no host, white space, control characters or characters a URL never
// holds unescaped.
std::optional<std::vector<std::string>> BrowserCommandFor(std::string_view url);

}  // namespace quorrel
