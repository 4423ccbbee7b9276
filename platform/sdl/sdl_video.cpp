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
#include <thread>

#include "platform/format.h"
#include "platform/log.h"
#include "platform/sdl/font_file.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/video.h"

extern char** environ;

namespace quorrel {

namespace {

constexpr int kMinimumWindowWidth = 180;
constexpr int kMinimumWindowHeight = 320;
constexpr const char* kNoDisplayAdvice =
    "To run without a display, use the offscreen mode, for example:\n"
    "  quorrel --offscreen --frames 120 --screenshot out.png";

class SdlVideo final : public Video {
 public:
  ~SdlVideo() override;
  bool Start(const VideoConfig& config, std::string* error);

  std::vector<VideoEvent> PollEvents() override;
  void WaitForEvent(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }
  void Wake() override;
  Renderer& renderer() override { return *renderer_; }
  Letterbox letterbox() const override { return renderer_->letterbox(); }
  int outputWidth() const override { return renderer_->outputWidth(); }
  int outputHeight() const override { return renderer_->outputHeight(); }
  bool SaveScreenshot(const std::string& path, std::string* error) override;
  void ToggleFullscreen() override;
  bool SetClipboardText(std::string_view text) override;
  std::string GetClipboardText() override;
  bool OpenURL(const std::string& url) override;
  void SetLateOpenFailureHandler(std::function<void(const std::string& url)> handler) override;

 private:
  void WindowSize(const VideoConfig& config, int* width, int* height) const;
  void HandleWindowEvent(const SDL_WindowEvent& event, std::vector<VideoEvent>* out);
  VideoEvent PointerAtWindowPoint(VideoEventType type, float x, float y, int pointerId) const;
  VideoEvent PointerAtNormalized(VideoEventType type, float x, float y, int pointerId) const;
  int FingerIndex(SDL_FingerID finger, bool release);
  // Reads the output's size again; a change draws the next frame whole.
  void RefreshOutputSize();

  bool sdlStarted_ = false;
  bool ttfStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<sdl::SdlRenderer> renderer_;
  bool focused_ = true;
  bool minimised_ = false;
  bool redrawPending_ = false;
  Uint32 wakeEvent_ = static_cast<Uint32>(-1);
  std::map<SDL_FingerID, int> fingers_;
  // Shared with the threads that wait for the browser opener; guarded by its own mutex.
  struct LateFailure {
    std::mutex mutex;
    std::function<void(const std::string& url)> handler;
  };
  std::shared_ptr<LateFailure> lateFailure_ = std::make_shared<LateFailure>();
};

SdlVideo::~SdlVideo() {
  renderer_.reset();  // textures and fonts before their renderer and the font library
  if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (ttfStarted_) TTF_Quit();
  if (sdlStarted_) SDL_Quit();
}

void SdlVideo::WindowSize(const VideoConfig& config, int* width, int* height) const {
  if (config.width > 0 && config.height > 0) {
    *width = config.width;
    *height = config.height;
    return;
  }
  const float aspect = config.referenceWidth / config.referenceHeight;
  if (config.offscreen) {
    *width = static_cast<int>(config.referenceWidth);
    *height = static_cast<int>(config.referenceHeight);
    return;
  }
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0)
    usable = SDL_Rect{0, 0, 720, 900};
  *height = std::max(kMinimumWindowHeight, usable.h * 9 / 10);
  *width = std::max(kMinimumWindowWidth, static_cast<int>(static_cast<float>(*height) * aspect));
}

bool SdlVideo::Start(const VideoConfig& config, std::string* error) {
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
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Read by SDL when it makes the window; a value the user set wins.
  setenv("SDL_VIDEO_X11_WMCLASS", config.appId.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.appId.c_str(), 0);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot start the video system: ") + SDL_GetError();
    if (!config.offscreen) *error += std::string(".\n") + kNoDisplayAdvice;
    return false;
  }
  sdlStarted_ = true;
  wakeEvent_ = SDL_RegisterEvents(1);
  // Without a display SDL quietly falls back to a driver that shows nothing; a window nobody can
  // see or close is worse than saying so.
  const std::string driver =
      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!config.offscreen && (driver == "offscreen" || driver == "dummy" || driver.empty())) {
    *error = "no display is available (SDL found only its \"" + driver + "\" video driver).\n" +
             kNoDisplayAdvice;
    return false;
  }
  if (TTF_Init() != 0) {
    *error = std::string("cannot start the font library: ") + TTF_GetError();
    return false;
  }
  ttfStarted_ = true;

  int width = 0;
  int height = 0;
  WindowSize(config, &width, &height);
  const Uint32 windowFlags =
      config.offscreen ? 0u : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, windowFlags);
  if (window_ == nullptr) {
    *error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  if (!config.offscreen)
    SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);

  if (config.offscreen) {
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  } else {
    const Uint32 flags = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) |
                         (config.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (sdlRenderer_ == nullptr)
      sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (sdlRenderer_ == nullptr) {
    *error = std::string("cannot make a renderer: ") + SDL_GetError();
    return false;
  }
  renderer_ = std::make_unique<sdl::SdlRenderer>(
      sdlRenderer_, config.referenceWidth, config.referenceHeight,
      config.blendEverything ? sdl::DrawingPath::Blended : sdl::DrawingPath::Cheap);
  renderer_->WidenForWideOutputs(config.widenForWideWindows);
  renderer_->SetContentFolder(config.contentFolder);

  std::string fontError;
  const std::string font = sdl::FindFontFile(&fontError);
  if (font.empty()) {
    *error = fontError;
    return false;
  }
  const sdl::FontFiles faces = sdl::FindFontFiles(font);
  if (!faces.warning.empty()) log::Warning(faces.warning);
  // A face whose file cannot be opened after all falls back to DejaVu Sans too.
  const std::pair<FontFace, const std::string*> wanted[] = {{FontFace::Regular, &faces.regular},
                                                            {FontFace::SemiBold, &faces.semiBold},
                                                            {FontFace::Icons, &faces.icons}};
  for (const auto& [face, path] : wanted) {
    if (renderer_->OpenFont(face, *path, &fontError)) continue;
    log::Warning(fontError + "; drawing with DejaVu Sans instead.");
    if (!renderer_->OpenFont(face, font, &fontError)) {
      *error = fontError;
      return false;
    }
  }
  return true;
}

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
  if (release) fingers_.erase(finger);
  return index;
}

void SdlVideo::HandleWindowEvent(const SDL_WindowEvent& event, std::vector<VideoEvent>* out) {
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
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      RefreshOutputSize();
      out->push_back(VideoEvent{VideoEventType::Redraw});
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      out->push_back(VideoEvent{VideoEventType::Redraw});
      break;
    case SDL_WINDOWEVENT_CLOSE:
      out->push_back(VideoEvent{VideoEventType::Quit});
      break;
    default:
      break;
  }
  const bool active = focused_ && !minimised_;
  if (wasActive && !active) out->push_back(VideoEvent{VideoEventType::Paused});
  if (!wasActive && active) out->push_back(VideoEvent{VideoEventType::Resumed});
}

std::vector<VideoEvent> SdlVideo::PollEvents() {
  std::vector<VideoEvent> out;
  SDL_Event e;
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
        if (e.key.repeat != 0) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          out.push_back(VideoEvent{VideoEventType::BackKey});
        } else if (e.key.keysym.sym == SDLK_F11) {
          ToggleFullscreen();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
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
        SDL_GetMouseState(&mx, &my);
        VideoEvent event = PointerAtWindowPoint(VideoEventType::Scroll, static_cast<float>(mx),
                                                static_cast<float>(my), -1);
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
  if (redrawPending_) {
    out.push_back(VideoEvent{VideoEventType::Redraw});
    redrawPending_ = false;
  }
  return out;
}

void SdlVideo::RefreshOutputSize() {
  const int width = renderer_->outputWidth();
  const int height = renderer_->outputHeight();
  renderer_->RefreshOutputSize();
  if (renderer_->outputWidth() != width || renderer_->outputHeight() != height)
    redrawPending_ = true;
}

void SdlVideo::Wake() {
  // An event of our own, which PollEvents passes over.
  SDL_Event event{};
  event.type = wakeEvent_;
  if (wakeEvent_ != static_cast<Uint32>(-1)) SDL_PushEvent(&event);
}

bool SdlVideo::SaveScreenshot(const std::string& path, std::string* error) {
  std::vector<std::uint8_t> rgba;
  if (!renderer_->ReadPixels(&rgba, error)) return false;
  return sdl::WritePng(path, renderer_->outputWidth(), renderer_->outputHeight(), rgba.data(),
                       error);
}

void SdlVideo::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_,
                          fullscreen ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
  // Size events may follow, or not at all (no window manager): the new size is read now, and
  // the next poll asks for a whole frame either way.
  RefreshOutputSize();
  redrawPending_ = true;
}

bool SdlVideo::SetClipboardText(std::string_view text) {
  const std::string copy(text);
  return SDL_SetClipboardText(copy.c_str()) == 0;
}

std::string SdlVideo::GetClipboardText() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string copy(text);
  SDL_free(text);
  return copy;
}

bool SdlVideo::OpenURL(const std::string& url) {
  const auto command = BrowserCommandFor(url);
  if (!command) {
    log::Warning(
        Format("[Video] Not opening \"{0}\": only http and https addresses are opened.", url));
    return false;
  }
  std::vector<char*> argv;
  for (const std::string& arg : *command) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    log::Error(Format("[Video] Cannot start {0} to open {1}", (*command)[0], url));
    return false;
  }
  // The opener may take a while; reap it off the main thread so it never lingers as a zombie.
  // One that ends in failure (no browser to hand the address to) is reported.
  std::thread([pid, url, late = lateFailure_] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    log::Warning(Format("[Video] The browser opener failed to open {0}", url));
    const std::lock_guard<std::mutex> hold(late->mutex);
    if (late->handler) late->handler(url);
  }).detach();
  return true;
}

void SdlVideo::SetLateOpenFailureHandler(std::function<void(const std::string& url)> handler) {
  const std::lock_guard<std::mutex> hold(lateFailure_->mutex);
  lateFailure_->handler = std::move(handler);
}

}  // namespace

bool ShowErrorMessageBox(const std::string& title, const std::string& text) {
  // Only where a window system can show it; a terminal run has the error output already.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

std::unique_ptr<Video> MakeSdlVideo(const VideoConfig& config, std::string* error) {
  auto video = std::make_unique<SdlVideo>();
  std::string reason;
  if (!video->Start(config, &reason)) {
    if (error != nullptr) *error = reason;
    return nullptr;
  }
  return video;
}

}  // namespace quorrel
