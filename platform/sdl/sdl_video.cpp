// The SDL2 window (or offscreen surface), its renderer and its input.

#include <SDL.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/format.h"
#include "platform/log.h"
#include "platform/sdl/font_file.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/x11_display_watch.h"
#include "platform/video.h"

// POSIX leaves this declaration to the program. OpenURL hands the environment on, so the browser
// opener sees the same PATH and display variables as the game.
extern char** environ;

namespace quorrel {

namespace {

constexpr const char* kNoDisplayAdvice =
    "To run without a display, use the offscreen mode, for example:\n"
    "  quorrel --offscreen --frames 120 --screenshot out.png";

// A controller button as the key it stands for: the d-pad moves, A presses, B goes back, the
// shoulders pick pieces (Tab and Shift+Tab), Start confirms.
std::optional<VideoEvent> ControllerKey(Uint8 button) {
  VideoEvent key{VideoEventType::Key};
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      key.key = "Up";
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      key.key = "Down";
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      key.key = "Left";
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      key.key = "Right";
      break;
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
      key.key = "Return";
      break;
    case SDL_CONTROLLER_BUTTON_B:
      // The same event that Escape gives in PollEvents, so it carries no key name.
      return VideoEvent{VideoEventType::BackKey};
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      key.key = "Tab";
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      key.key = "Tab";
      key.shift = true;
      break;
    case SDL_CONTROLLER_BUTTON_X:
      key.key = "Z";  // undo
      key.ctrl = true;
      break;
    default:
      // PollEvents drops a button that stands for no key.
      return std::nullopt;
  }
  return key;
}

// Owns the SDL library's lifetime, the window, the renderer and the input state. Start must
// succeed before the other methods are used, since many of them go straight to window_ or
// renderer_; MakeSdlVideo hands out only an object that has started. After that the caller
// alternates between WaitForEvent and PollEvents, and PollEvents is where SDL's queue is turned
// into the game's events and where size, focus and controller changes take effect.
class SdlVideo final : public Video {
 public:
  ~SdlVideo() override;
  Result<void> Start(const VideoConfig& config);

  std::vector<VideoEvent> PollEvents() override;
  // With a null event SDL leaves what arrived in the queue, so the next PollEvents still finds it.
  // An event pushed by Wake ends the wait early.
  void WaitForEvent(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }
  void Wake() override;
  Renderer& renderer() override { return *renderer_; }
  Letterbox letterbox() const override { return renderer_->letterbox(); }
  int outputWidth() const override { return renderer_->outputWidth(); }
  int outputHeight() const override { return renderer_->outputHeight(); }
  Result<void> SaveScreenshot(const std::string& path) override;
  void SetCursor(CursorShape shape) override;
  CursorShape cursor() const override { return cursor_; }
  void ToggleFullscreen() override;
  std::optional<WindowPlacement> placement() const override;
  bool SetClipboardText(std::string_view text) override;
  std::string GetClipboardText() override;
  bool OpenURL(const std::string& url) override;
  void SetLateOpenFailureHandler(std::function<void(const std::string& url)> handler) override;
  void SetDisplayLostHandler(std::function<void()> handler) override {
    sdl::SetX11ConnectionLostHandler(std::move(handler));
  }

 private:
  void WindowSize(const VideoConfig& config, const std::optional<WindowPlacement>& fitted,
                  int* width, int* height) const;
  // The stored placement fitted to the displays there are now.
  static WindowPlacement FittedPlacement(const WindowPlacement& stored);
  // Remembers the window's geometry out of fullscreen, for placement().
  void RememberWindowedGeometry();
  void HandleWindowEvent(const SDL_WindowEvent& event, std::vector<VideoEvent>* out);
  VideoEvent PointerAtWindowPoint(VideoEventType type, float x, float y, int pointerId) const;
  VideoEvent PointerAtNormalized(VideoEventType type, float x, float y, int pointerId) const;
  int FingerIndex(SDL_FingerID finger, bool release);
  // Reads the output's size again; a change draws the next frame whole.
  void RefreshOutputSize();
  // Game controllers: each one plugged in is opened; its buttons arrive as keys.
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID instance);

  // This flag and the next are set only once their library has started, so the destructor shuts
  // down just what Start reached.
  bool sdlStarted_ = false;
  bool ttfStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<sdl::SdlRenderer> renderer_;
  WindowPlacement windowed_;  // the last size and position out of fullscreen
  // The game counts as active while the window is focused and not minimised. HandleWindowEvent
  // reports a change of the two together, not of each one.
  bool focused_ = true;
  bool minimised_ = false;
  // Set when the output size changes or fullscreen is toggled; PollEvents answers it with one
  // Redraw after its queue is empty and clears it.
  bool redrawPending_ = false;
  // The highest value is also what SDL_RegisterEvents returns when it has no event type left, so
  // it means "cannot wake" both before Start and after such a failure.
  Uint32 wakeEvent_ = static_cast<Uint32>(-1);
  // The small index each finger now down was given, by SDL's own finger id.
  std::map<SDL_FingerID, int> fingers_;
  // Keyed by instance id, which stays with a controller while it is plugged in; a device index can
  // shift when another one comes or goes.
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  bool offscreen_ = false;
  CursorShape cursor_ = CursorShape::Arrow;
  SDL_Cursor* handCursor_ = nullptr;  // made at the first need
  SDL_Cursor* arrowCursor_ = nullptr;
  // Shared with the threads that wait for the browser opener; guarded by its own mutex.
  struct LateFailure {
    std::mutex mutex;
    std::function<void(const std::string& url)> handler;
  };
  // Held by shared pointer because a waiting thread is detached and may outlive this object; its
  // own copy keeps the mutex and handler alive.
  std::shared_ptr<LateFailure> lateFailure_ = std::make_shared<LateFailure>();
};

// Also runs after a Start that stopped halfway, hence the checks. The order is the reverse of
// making: whatever SDL or SDL_ttf gave out is released before its library quits.
SdlVideo::~SdlVideo() {
  for (const auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (handCursor_ != nullptr) SDL_FreeCursor(handCursor_);
  if (arrowCursor_ != nullptr) SDL_FreeCursor(arrowCursor_);
  renderer_.reset();  // textures and fonts before their renderer and the font library
  if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (ttfStarted_) TTF_Quit();
  if (sdlStarted_) SDL_Quit();
}

// Needs SDL's video system running, since it asks for the displays. One whose bounds cannot be
// read or are empty is left out, so the list given to FitToDisplays may be empty.
WindowPlacement SdlVideo::FittedPlacement(const WindowPlacement& stored) {
  std::vector<DisplayBounds> displays;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
      displays.push_back({r.x, r.y, r.w, r.h});
  }
  return FitToDisplays(stored, displays);
}

void SdlVideo::RememberWindowedGeometry() {
  if (window_ == nullptr || offscreen_) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // In these states the window's size and place are not the ones to come back to, so windowed_
  // keeps what it last held.
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED)) != 0)
    return;
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  windowed_.hasPosition = true;
}

// Size and place come from the last time out of fullscreen, while the mode is read from the window
// now. An offscreen run has nothing worth storing and gives none.
std::optional<WindowPlacement> SdlVideo::placement() const {
  if (window_ == nullptr || offscreen_) return std::nullopt;
  WindowPlacement now = windowed_;
  // The desktop flag contains the plain fullscreen bit, so either kind of fullscreen makes this
  // true.
  now.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  return now;
}

// The first source that applies wins: a configured size with both sides positive, the stored
// placement, the reference size when offscreen, and last a share of the first display.
void SdlVideo::WindowSize(const VideoConfig& config, const std::optional<WindowPlacement>& fitted,
                          int* width, int* height) const {
  if (config.width > 0 && config.height > 0) {
    *width = config.width;
    *height = config.height;
    return;
  }
  if (fitted) {
    *width = fitted->width;
    *height = fitted->height;
    return;
  }
  const float aspect = config.referenceWidth / config.referenceHeight;
  if (config.offscreen) {
    *width = static_cast<int>(config.referenceWidth);
    *height = static_cast<int>(config.referenceHeight);
    return;
  }
  // Nine tenths of the usable height, with the width following the reference aspect. With the
  // fallback bounds the height is 900 * 9 / 10 = 810, and a reference screen half as wide as high
  // gives a width of 405; each is then raised to its minimum if it falls below.
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0)
    usable = SDL_Rect{0, 0, 720, 900};
  *height = std::max(kMinimumWindowHeight, usable.h * 9 / 10);
  *width = std::max(kMinimumWindowWidth, static_cast<int>(static_cast<float>(*height) * aspect));
}

// The order matters: environment and hints are set before SDL reads them, the libraries start
// before the window and fonts, and the window exists before its renderer. An error returns at once
// and leaves what was already made to the destructor.
Result<void> SdlVideo::Start(const VideoConfig& config) {
  offscreen_ = config.offscreen;
  if (config.offscreen) {
    // No display needed, and no software OpenGL stack loaded behind the window surface.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  // The game reads SIGTERM and SIGINT itself so that quitting always unloads the scene.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Touches arrive as finger events only, never a second time as the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // SDL reads this when a texture is made, so it has to be set before the renderer creates its
  // first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Read by SDL when it makes the window; a value the user set wins.
  setenv("SDL_VIDEO_X11_WMCLASS", config.appId.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.appId.c_str(), 0);

  // Game controllers are a convenience: without their subsystem the game still plays. Offscreen
  // runs are automation and take none.
  if (SDL_Init(SDL_INIT_VIDEO) == 0 && !config.offscreen &&
      SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log::Warning(std::string("[Video] No game controllers: ") + SDL_GetError());
  // Asks about video alone, so missing controllers do not count as a failure. When video failed,
  // the controller subsystem was never tried, and SDL_GetError still holds the video error.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    std::string error = std::string("cannot start the video system: ") + SDL_GetError();
    if (!config.offscreen) error += std::string(".\n") + kNoDisplayAdvice;
    return Error{std::move(error)};
  }
  // Set ahead of the driver check, so that returning an error from there still ends in SDL_Quit.
  sdlStarted_ = true;
  wakeEvent_ = SDL_RegisterEvents(1);
  // Without a display SDL quietly falls back to a driver that shows nothing; a window nobody can
  // see or close is worse than saying so.
  const std::string driver =
      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!config.offscreen && (driver == "offscreen" || driver == "dummy" || driver.empty())) {
    return Error{"no display is available (SDL found only its \"" + driver + "\" video driver).\n" +
                 kNoDisplayAdvice};
  }
  if (TTF_Init() != 0)
    return Error{std::string("cannot start the font library: ") + TTF_GetError()};
  ttfStarted_ = true;

  int width = 0;
  int height = 0;
  // The stored placement fitted to the displays there are now, once for size, place and mode.
  std::optional<WindowPlacement> fitted;
  if (!config.offscreen && config.placement) fitted = FittedPlacement(*config.placement);
  WindowSize(config, fitted, &width, &height);
  // High density means the output can have more pixels than the window has points;
  // PointerAtWindowPoint scales for that.
  Uint32 windowFlags = config.offscreen ? 0u : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  // A configured size replaces only the stored size in WindowSize; the stored position and
  // fullscreen mode still apply here.
  if (fitted) {
    if (fitted->hasPosition) {
      x = fitted->x;
      y = fitted->y;
    }
    // Made fullscreen from the start, so the renderer is made for the display's size; leaving
    // fullscreen gives back the size and place asked for here.
    if (fitted->fullscreen) {
      windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
      // RememberWindowedGeometry does nothing for a fullscreen window, so without this placement()
      // would report an unset size until the player first leaves fullscreen.
      windowed_ = *fitted;
      windowed_.fullscreen = false;
    }
  }
  window_ = SDL_CreateWindow(config.title.c_str(), x, y, width, height, windowFlags);
  if (window_ == nullptr) return Error{std::string("cannot open the window: ") + SDL_GetError()};
  if (!config.offscreen) {
    // The window manager keeps the window no smaller than every screen needs.
    SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);
    // Records where the window really opened, which may differ from what was asked, without
    // waiting for a move event.
    RememberWindowedGeometry();
    sdl::WatchX11Display(window_);
  }

  if (config.offscreen) {
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  } else {
    // An accelerated renderer is tried first, with vsync if configured. The software one that
    // stands in when this fails is asked for without vsync.
    const Uint32 flags = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) |
                         (config.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (sdlRenderer_ == nullptr)
      sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (sdlRenderer_ == nullptr)
    return Error{std::string("cannot make a renderer: ") + SDL_GetError()};
  renderer_ = std::make_unique<sdl::SdlRenderer>(
      sdlRenderer_, config.referenceWidth, config.referenceHeight,
      config.blendEverything ? sdl::DrawingPath::Blended : sdl::DrawingPath::Cheap);
  // This also reads the output size again, so the letterbox already follows the widened reference
  // screen when Start returns.
  renderer_->WidenForWideOutputs(config.widenForWideWindows);
  renderer_->SetContentFolder(config.contentFolder);

  // This font is the fallback for every face, so Start fails without it even if the others could
  // be opened.
  const Result<std::string> found = sdl::FindFontFile();
  if (!found) return Error{found.error()};
  const std::string& font = found.value();
  const sdl::FontFiles faces = sdl::FindFontFiles(font);
  if (!faces.warning.empty()) log::Warning(faces.warning);
  // A face whose file cannot be opened after all falls back to DejaVu Sans too.
  const std::pair<FontFace, const std::string*> wanted[] = {{FontFace::Regular, &faces.regular},
                                                            {FontFace::SemiBold, &faces.semiBold},
                                                            {FontFace::Icons, &faces.icons}};
  // Each face ends up with a font or Start fails: one that does not open gets the fallback, and an
  // error from that is returned.
  for (const auto& [face, path] : wanted) {
    const Result<void> opened = renderer_->OpenFont(face, *path);
    if (opened) continue;
    log::Warning(opened.error() + "; drawing with DejaVu Sans instead.");
    QUORREL_TRY(renderer_->OpenFont(face, font));
  }
  return {};
}

// Scales window points to output pixels, then lets the letterbox turn those into reference units.
// In a window 400 points wide with an output of 800 pixels sx is 2, so a click at x = 100 lies at
// pixel 200. A window size of zero leaves the factor at 1 instead of dividing by it.
VideoEvent SdlVideo::PointerAtWindowPoint(VideoEventType type, float x, float y,
                                          int pointerId) const {
  // Mouse positions are in window points; on high-density displays the output has more pixels.
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  const float sx =
      windowW > 0 ? static_cast<float>(renderer_->outputWidth()) / static_cast<float>(windowW) : 1;
  const float sy =
      windowH > 0 ? static_cast<float>(renderer_->outputHeight()) / static_cast<float>(windowH) : 1;
  const Letterbox box = renderer_->letterbox();
  VideoEvent event;
  event.type = type;
  event.x = box.ReferenceX(x * sx);
  event.y = box.ReferenceY(y * sy);
  event.pointerId = pointerId;
  return event;
}

// SDL gives finger positions as fractions of the window, so they are multiplied by the output size
// directly, with no density factor: 0.5 across an output of 800 pixels is pixel 400.
VideoEvent SdlVideo::PointerAtNormalized(VideoEventType type, float x, float y,
                                         int pointerId) const {
  const Letterbox box = renderer_->letterbox();
  VideoEvent event;
  event.type = type;
  event.x = box.ReferenceX(x * static_cast<float>(renderer_->outputWidth()));
  event.y = box.ReferenceY(y * static_cast<float>(renderer_->outputHeight()));
  event.pointerId = pointerId;
  return event;
}

// Gives a finger a small index that it keeps until it lifts. With two fingers holding 0 and 1,
// lifting the first frees 0 for the next finger down while the other stays 1. Indices start at 0,
// so they never meet the mouse's -1.
int SdlVideo::FingerIndex(SDL_FingerID finger, bool release) {
  auto it = fingers_.find(finger);
  int index = 0;
  if (it != fingers_.end()) {
    index = it->second;
  } else {
    // The lowest index no finger down holds.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const auto& f) { return f.second == index; }))
      ++index;
    fingers_[finger] = index;
  }
  // Freed only after the index was read, so the PointerUp carries the same one as the finger's
  // earlier events.
  if (release) fingers_.erase(finger);
  return index;
}

void SdlVideo::HandleWindowEvent(const SDL_WindowEvent& event, std::vector<VideoEvent>* out) {
  // Compared with the state after the switch, so overlapping causes are reported once. Losing
  // focus sends Paused; being minimised and restored while unfocused sends nothing more; gaining
  // focus then sends Resumed.
  const bool wasActive = focused_ && !minimised_;
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_MOVED:
      RememberWindowedGeometry();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // Geometry and output size are brought up to date before the Redraw goes out, so the caller
      // draws at the new size. If the size did change, redrawPending_ adds another Redraw at the
      // end of the same poll.
      RememberWindowedGeometry();
      RefreshOutputSize();
      out->push_back(VideoEvent{VideoEventType::Redraw});
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      out->push_back(VideoEvent{VideoEventType::Redraw});
      break;
    // SDL normally follows the closing of the last window with SDL_QUIT, so the caller has to cope
    // with more than one Quit.
    case SDL_WINDOWEVENT_CLOSE:
      out->push_back(VideoEvent{VideoEventType::Quit});
      break;
    case SDL_WINDOWEVENT_LEAVE:
      out->push_back(VideoEvent{VideoEventType::PointerLeave});
      break;
    default:
      break;
  }
  const bool active = focused_ && !minimised_;
  if (wasActive && !active) out->push_back(VideoEvent{VideoEventType::Paused});
  if (!wasActive && active) out->push_back(VideoEvent{VideoEventType::Resumed});
}

// Empties SDL's queue and returns what the game should know, in the order it arrived. Some events
// are dealt with here and give no event of their own, such as F11 and controllers coming and
// going; types without a case are dropped.
std::vector<VideoEvent> SdlVideo::PollEvents() {
  std::vector<VideoEvent> out;
  SDL_Event e;
  // A window another program destroyed is closed as if the player had closed it.
  if (sdl::X11WindowGone()) out.push_back(VideoEvent{VideoEventType::Quit});
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        out.push_back(VideoEvent{VideoEventType::Quit});
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window, &out);
        break;
      // Some renderers lose their textures or their target's pixels with the device.
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        out.push_back(VideoEvent{VideoEventType::Redraw});
        break;
      case SDL_KEYDOWN:
        // A key held down counts once, at the first press.
        if (e.key.repeat != 0) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          out.push_back(VideoEvent{VideoEventType::BackKey});
        } else if (e.key.keysym.sym == SDLK_F11) {
          ToggleFullscreen();
        } else if (const char* name = SDL_GetKeyName(e.key.keysym.sym); name && *name) {
          // Keys go by SDL's names, such as "Return" or "Tab". ControllerKey uses the same
          // spelling, so the game need not tell a button from a key. A key SDL has no name for is
          // left out.
          VideoEvent key{VideoEventType::Key};
          key.key = name;
          key.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
          key.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
          out.push_back(std::move(key));
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index, but in the removal below it is an instance id;
        // the two must not be swapped.
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (const std::optional<VideoEvent> key = ControllerKey(e.cbutton.button))
          out.push_back(*key);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Only the left button acts as a pointer. The mouse SDL makes up from touches is skipped
        // here too, as those arrive as finger events.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        out.push_back(PointerAtWindowPoint(
            e.type == SDL_MOUSEBUTTONDOWN ? VideoEventType::PointerDown : VideoEventType::PointerUp,
            static_cast<float>(e.button.x), static_cast<float>(e.button.y), -1));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.push_back(PointerAtWindowPoint(VideoEventType::PointerMove,
                                           static_cast<float>(e.motion.x),
                                           static_cast<float>(e.motion.y), -1));
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int mx = 0;
        int my = 0;
        // The position is asked for separately, so it is the pointer's latest known place in
        // window points, the unit PointerAtWindowPoint expects.
        SDL_GetMouseState(&mx, &my);
        VideoEvent event = PointerAtWindowPoint(VideoEventType::Scroll, static_cast<float>(mx),
                                                static_cast<float>(my), -1);
        // The precise value keeps the fractions of touchpads and fine wheels. SDL marks the
        // direction as flipped when the system reverses scrolling, and the sign is turned back:
        // 0.5 flipped becomes -0.5.
        event.scroll =
            e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        out.push_back(event);
        break;
      }
      case SDL_FINGERDOWN:
        out.push_back(PointerAtNormalized(VideoEventType::PointerDown, e.tfinger.x, e.tfinger.y,
                                          FingerIndex(e.tfinger.fingerId, false)));
        break;
      case SDL_FINGERMOTION:
        out.push_back(PointerAtNormalized(VideoEventType::PointerMove, e.tfinger.x, e.tfinger.y,
                                          FingerIndex(e.tfinger.fingerId, false)));
        break;
      case SDL_FINGERUP:
        out.push_back(PointerAtNormalized(VideoEventType::PointerUp, e.tfinger.x, e.tfinger.y,
                                          FingerIndex(e.tfinger.fingerId, true)));
        break;
      default:
        break;
    }
  }
  // Looked at after the loop, so a resize or F11 handled in this very poll is included, and
  // several of them together add just one Redraw.
  if (redrawPending_) {
    out.push_back(VideoEvent{VideoEventType::Redraw});
    redrawPending_ = false;
  }
  return out;
}

// The old size is noted first because the renderer overwrites it. An unchanged size asks for no
// redraw.
void SdlVideo::RefreshOutputSize() {
  const int width = renderer_->outputWidth();
  const int height = renderer_->outputHeight();
  renderer_->RefreshOutputSize();
  if (renderer_->outputWidth() != width || renderer_->outputHeight() != height)
    redrawPending_ = true;
}

void SdlVideo::SetCursor(CursorShape shape) {
  if (shape == cursor_) return;
  // Noted before the offscreen return, so cursor() reports the wanted shape even where no pointer
  // exists.
  cursor_ = shape;
  if (offscreen_) return;
  // A reference to the member, so the cursor made below is kept for the next change and freed by
  // the destructor. If making it fails the member stays null, and the next switch to that shape
  // tries again.
  SDL_Cursor*& made = shape == CursorShape::Hand ? handCursor_ : arrowCursor_;
  if (made == nullptr)
    made = SDL_CreateSystemCursor(shape == CursorShape::Hand ? SDL_SYSTEM_CURSOR_HAND
                                                             : SDL_SYSTEM_CURSOR_ARROW);
  // A system without that shape keeps the pointer it has.
  if (made != nullptr) SDL_SetCursor(made);
}

// SDL_PushEvent may be called from any thread, so another thread can end a WaitForEvent this way.
void SdlVideo::Wake() {
  // An event of our own, which PollEvents passes over.
  SDL_Event event{};
  event.type = wakeEvent_;
  // Without a registered type nothing is pushed, and a wait then lasts until its timeout or
  // another event.
  if (wakeEvent_ != static_cast<Uint32>(-1)) SDL_PushEvent(&event);
}

// The picture has the size of the output in pixels, letterbox bars included, which on a
// high-density display is larger than the window's size in points.
Result<void> SdlVideo::SaveScreenshot(const std::string& path) {
  const Result<std::vector<std::uint8_t>> rgba = renderer_->ReadPixels();
  if (!rgba) return Error{rgba.error()};
  return sdl::WritePng(path, renderer_->outputWidth(), renderer_->outputHeight(),
                       rgba.value().data());
}

void SdlVideo::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // Has to come before the switch: once the window is fullscreen its old size and place can no
  // longer be read.
  if (!fullscreen) RememberWindowedGeometry();
  SDL_SetWindowFullscreen(window_,
                          fullscreen ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  // Size events may follow, or not at all (no window manager): the new size is read now, and
  // the next poll asks for a whole frame either way.
  RefreshOutputSize();
  redrawPending_ = true;
}

bool SdlVideo::SetClipboardText(std::string_view text) {
  // SDL wants text ending in a zero, which a string_view does not promise.
  const std::string copy(text);
  return SDL_SetClipboardText(copy.c_str()) == 0;
}

std::string SdlVideo::GetClipboardText() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string copy(text);
  // SDL allocated the text, so SDL has to free it; the caller gets a copy of its own.
  SDL_free(text);
  return copy;
}

// True means only that the opener was started. Whether it managed to open the address is known
// later, on the waiting thread, which reports a failure through the late handler.
bool SdlVideo::OpenURL(const std::string& url) {
  const auto command = BrowserCommandFor(url);
  if (!command) {
    log::Warning(
        Format("[Video] Not opening \"{0}\": only http and https addresses are opened.", url));
    return false;
  }
  // These pointers lead into the strings of `command`, which must stay alive and unchanged until
  // the spawn returns. The list ends with a null pointer, as exec requires.
  std::vector<char*> argv;
  for (const std::string& arg : *command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Searches PATH for the program. Errors come back as the return value, not through errno.
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    log::Error(Format("[Video] Cannot start {0} to open {1}", (*command)[0], url));
    return false;
  }
  // The opener may take a while; reap it off the main thread so it never lingers as a zombie.
  // One that ends in failure (no browser to hand the address to) is reported.
  std::thread([pid, url, late = lateFailure_] {
    int status = 0;
    // A signal can interrupt the wait before the child has ended; the wait is then taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An opener killed by a signal did not exit normally, so it counts as failed just like one
    // with a nonzero status.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    log::Warning(Format("[Video] The browser opener failed to open {0}", url));
    // The lock is held during the call, so SetLateOpenFailureHandler waits for a running handler,
    // and once it returns the old one is not called again. The handler itself must not set a new
    // one, as it would wait for its own lock.
    const std::lock_guard<std::mutex> hold(late->mutex);
    if (late->handler) late->handler(url);
  }).detach();
  return true;
}

void SdlVideo::OpenController(int deviceIndex) {
  if (SDL_IsGameController(deviceIndex) == SDL_FALSE) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL may announce a controller that is already open. It counts openings, so closing here gives
  // back only the extra one and the first stays usable.
  if (controllers_.contains(id)) {
    SDL_GameControllerClose(controller);
    return;
  }
  controllers_[id] = controller;
  log::Info(Format("[Video] Game controller: {0}", SDL_GameControllerName(controller)
                                                       ? SDL_GameControllerName(controller)
                                                       : "unnamed"));
}

void SdlVideo::CloseController(SDL_JoystickID instance) {
  auto it = controllers_.find(instance);
  // A device that was never opened here, or has already been closed, has no entry and is passed
  // over.
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
}

// The handler runs on the thread that waited for the opener, not on the caller's, so it must be
// fit for that. An empty function turns the report off.
void SdlVideo::SetLateOpenFailureHandler(std::function<void(const std::string& url)> handler) {
  const std::lock_guard<std::mutex> hold(lateFailure_->mutex);
  lateFailure_->handler = std::move(handler);
}

}  // namespace

bool ShowErrorMessageBox(const std::string& title, const std::string& text) {
  // Only where a window system can show it; a terminal run has the error output already.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return false;
  // SDL allows this before SDL_Init and without a parent window, so a failed start can be shown as
  // well. False tells the caller that no box was shown.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

// If Start fails, its error is returned and `video` goes out of scope, so the destructor undoes
// the steps already taken.
Result<std::unique_ptr<Video>> MakeSdlVideo(const VideoConfig& config) {
  auto video = std::make_unique<SdlVideo>();
  QUORREL_TRY(video->Start(config));
  return std::unique_ptr<Video>(std::move(video));
}

}  // namespace quorrel
