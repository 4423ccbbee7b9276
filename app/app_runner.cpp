#include "app/app_runner.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "ads/mediation_ad_manager.h"
#include "app/ads_setup.h"
#include "app/game_scene.h"
#include "app/loading_scene.h"
#include "app/online_setup.h"
#include "app/quit_signal.h"
#include "app/screen_dump.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/curl/curl_http_client.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/null/recording_audio.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/sdl/clipboard_share.h"
#include "platform/sdl_mixer/sdl_mixer_audio.h"
#include "platform/video.h"

namespace quorrel {

namespace {

constexpr Color kClearColor{0.08f, 0.09f, 0.12f, 1};
// A stall (a debugger, a slow disk) must not throw the game clock seconds ahead.
constexpr float kLongestFrame = 0.25f;
constexpr int kPausedWaitMilliseconds = 100;
// A frame that drew nothing waits out a 60 Hz refresh before the next, as a presented one would.
constexpr int kIdleFrameMicroseconds = 16667;
constexpr int kMousePointer = -1;
// A fixed step waits for background work (the document store, downloads) before each frame, so a
// scripted run sees it arrive at the same game time on any machine; longer than the HTTP timeout.
constexpr std::chrono::milliseconds kSettleLimit{15000};
// A script is a few lines of timed commands; anything near this is not one.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

void Fail(const std::string& text) {
  std::fprintf(stderr, "quorrel: %s\n", text.c_str());
}

// Found at start rather than after every frame has run: the folder a screenshot goes to exists.
std::string ScreenshotFolderError(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return "the folder " + folder + " of the screenshot " + path + " does not exist";
}

bool LoadScript(const std::string& path, ScriptPlayer* player) {
  if (path.empty()) return true;
  std::string error;
  const auto text = files::ReadText(path, &error, kMaxScriptBytes);
  if (!text) {
    Fail("cannot read the script " + path + ": " + error);
    return false;
  }
  ScriptParseResult parsed = ParseScript(*text);
  if (!parsed.error.empty()) {
    Fail(path + ": " + parsed.error);
    return false;
  }
  for (const ScriptCommand& command : parsed.commands) {
    if (command.action != ScriptAction::Screenshot) continue;
    if (std::string folderError = ScreenshotFolderError(command.argument); !folderError.empty()) {
      Fail(path + ": line " + std::to_string(command.line) + ": " + folderError);
      return false;
    }
  }
  *player = ScriptPlayer(std::move(parsed.commands));
  return true;
}

class FrameLoop {
 public:
  FrameLoop(const AppOptions& options, Video& video, Engine& engine, UISystem& ui,
            ScriptPlayer& script)
      : options_(options), video_(video), engine_(engine), ui_(ui), script_(script) {}

  // Runs until something asks to quit; false when a screenshot could not be written.
  bool Run();
  // Set when a script command could not be carried out (the run stops with status 2).
  bool scriptFailed() const { return scriptFailed_; }

 private:
  void HandleVideoEvent(const VideoEvent& event);
  void PlayInput(double now);
  void PlayAfterDraw(double now);  // screenshots and quit commands that are due
  // Presses and releases the pointer on the control the command names; false (and the run
  // stops) when nothing on screen matches.
  bool Click(const ScriptCommand& command);
  float NextDelta();
  // In a repeatable run: lets the background work under way finish before the frame runs.
  void SettleBackgroundWork();
  // Draws the frame when it differs from the one on screen (drawn_ says whether it did).
  void Draw();
  // Sleeps out the rest of a display refresh after a frame that drew nothing, as presenting would
  // have waited for it (input waits in SDL's queue meanwhile); automation (a fixed step or
  // offscreen) never waits.
  void WaitAfterIdleFrame();
  bool Screenshot(const std::string& path);
  bool Dump(const std::string& path);
  bool ShouldStopAfterFrame() const;

  const AppOptions& options_;
  Video& video_;
  Engine& engine_;
  UISystem& ui_;
  ScriptPlayer& script_;
  std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
  long frames_ = 0;
  bool drawn_ = false;  // this frame reached the renderer and is to be presented
  bool quit_ = false;
  bool windowPaused_ = false;
  bool screenshotsOk_ = true;
  bool scriptFailed_ = false;
  bool gaveUpSettling_ = false;
};

void FrameLoop::HandleVideoEvent(const VideoEvent& event) {
  const Vector2 at{event.x, event.y};
  switch (event.type) {
    case VideoEventType::Quit:
      quit_ = true;
      break;
    case VideoEventType::Redraw:
      ui_.RequestRedraw();
      break;
    case VideoEventType::PointerDown:
      ui_.events().PointerDown(event.pointerId, at);
      break;
    case VideoEventType::PointerMove:
      ui_.events().PointerMove(event.pointerId, at);
      break;
    case VideoEventType::PointerUp:
      ui_.events().PointerUp(event.pointerId, at);
      break;
    case VideoEventType::Scroll:
      ui_.events().Scroll(at, Vector2{0, event.scroll});
      break;
    case VideoEventType::BackKey:
      engine_.input().PressBackKey();
      break;
    case VideoEventType::Paused:
      windowPaused_ = true;
      engine_.Pause(true);
      break;
    case VideoEventType::Resumed:
      windowPaused_ = false;
      engine_.Pause(false);
      ui_.RequestRedraw();
      lastFrame_ = std::chrono::steady_clock::now();  // the pause is not frame time
      break;
  }
}

void FrameLoop::PlayInput(double now) {
  while (const ScriptCommand* command = script_.PeekDue(now)) {
    const Vector2 at{command->x, command->y};
    switch (command->action) {
      case ScriptAction::PointerDown:
        ui_.events().PointerDown(kMousePointer, at);
        break;
      case ScriptAction::PointerMove:
        ui_.events().PointerMove(kMousePointer, at);
        break;
      case ScriptAction::PointerUp:
        ui_.events().PointerUp(kMousePointer, at);
        break;
      case ScriptAction::Scroll:
        ui_.events().Scroll(at, Vector2{0, command->scroll});
        break;
      case ScriptAction::Key:
        engine_.input().PressBackKey();
        break;
      case ScriptAction::Click:
        if (!Click(*command)) return;
        break;
      case ScriptAction::Screenshot:
      case ScriptAction::Dump:
      case ScriptAction::Quit:
        return;  // after this frame is drawn
    }
    script_.Pop();
  }
}

bool FrameLoop::Click(const ScriptCommand& command) {
  Scene* scene = engine_.activeScene();
  const std::optional<ClickTarget> target =
      scene != nullptr ? FindClickTarget(*scene, command.argument) : std::nullopt;
  if (!target) {
    Fail(Format("{0}: line {1}: click: nothing on screen is named or labelled \"{2}\"",
                options_.scriptPath, command.line, command.argument));
    scriptFailed_ = true;
    quit_ = true;
    return false;
  }
  ui_.events().PointerDown(kMousePointer, target->centre);
  ui_.events().PointerUp(kMousePointer, target->centre);
  return true;
}

void FrameLoop::PlayAfterDraw(double now) {
  while (const ScriptCommand* command = script_.PeekDue(now)) {
    if (command->action == ScriptAction::Screenshot) {
      screenshotsOk_ = Screenshot(command->argument) && screenshotsOk_;
    } else if (command->action == ScriptAction::Dump) {
      screenshotsOk_ = Dump(command->argument) && screenshotsOk_;
    } else if (command->action == ScriptAction::Quit) {
      quit_ = true;
    } else {
      return;  // input for the next frame
    }
    script_.Pop();
  }
}

float FrameLoop::NextDelta() {
  const auto now = std::chrono::steady_clock::now();
  const float measured = std::chrono::duration<float>(now - lastFrame_).count();
  lastFrame_ = now;
  if (options_.fixedDt) return *options_.fixedDt;
  return measured < 0 ? 0 : (measured > kLongestFrame ? kLongestFrame : measured);
}

void FrameLoop::SettleBackgroundWork() {
  // Work that outlasts the limit once is not waited for again: a stuck service must not make
  // every frame wait.
  if (!options_.fixedDt || gaveUpSettling_) return;
  if (engine_.mainThread().WaitUntilSettled(kSettleLimit)) return;
  log::Warning("[App] Background work is still running after 15 s; the frames go on without it");
  gaveUpSettling_ = true;
}

void FrameLoop::Draw() {
  drawn_ = ui_.DrawIfChanged(kClearColor);
}

void FrameLoop::WaitAfterIdleFrame() {
  if (options_.fixedDt || options_.offscreen) return;
  const auto next = lastFrame_ + std::chrono::microseconds(kIdleFrameMicroseconds);
  std::this_thread::sleep_until(next);
}

bool FrameLoop::Screenshot(const std::string& path) {
  // The picture is read from what was drawn: a frame that drew nothing is drawn again first.
  if (!drawn_) {
    ui_.DrawAgain();
    drawn_ = true;
  }
  std::string error;
  if (!video_.SaveScreenshot(path, &error)) {
    Fail("cannot write the screenshot " + path + ": " + error);
    return false;
  }
  log::Info(Format("[App] Screenshot {0}", path));
  return true;
}

bool FrameLoop::Dump(const std::string& path) {
  Scene* scene = engine_.activeScene();
  std::string error;
  if (scene == nullptr || !files::WriteText(path, DumpScreen(*scene), &error)) {
    Fail("cannot write the dump " + path + ": " + (scene == nullptr ? "no scene" : error));
    return false;
  }
  return true;
}

bool FrameLoop::ShouldStopAfterFrame() const {
  if (quit_ || engine_.quitRequested()) return true;
  if (options_.frames) return frames_ >= *options_.frames;
  // Offscreen nobody can close the window: stop once the script has nothing left to do.
  return options_.offscreen && script_.finished();
}

bool FrameLoop::Run() {
  for (;;) {
    if (QuitSignalled()) break;
    for (const VideoEvent& event : video_.PollEvents()) HandleVideoEvent(event);
    if (quit_) break;
    if (windowPaused_) {
      video_.WaitForEvent(kPausedWaitMilliseconds);
      continue;
    }
    const double now = engine_.clock().realtimeSinceStartup();
    PlayInput(now);
    if (scriptFailed_) break;
    SettleBackgroundWork();
    engine_.Frame(NextDelta());
    ++frames_;
    Draw();
    PlayAfterDraw(now);
    const bool last = ShouldStopAfterFrame() || QuitSignalled();
    if (last && !options_.screenshotPath.empty()) {
      screenshotsOk_ = Screenshot(options_.screenshotPath) && screenshotsOk_;
    }
    if (drawn_) {
      video_.renderer().EndFrame();
    } else {
      WaitAfterIdleFrame();
    }
    if (last) break;
  }
  log::Info(Format("[App] Frames run: {0}, drawn: {1}", frames_, ui_.stats().framesDrawn));
  return screenshotsOk_;
}

}  // namespace

int RunApp(const AppOptions& options) {
  log::AddSink(MakeConsoleLogSink());
  files::TreatFileSizeLimitAsWriteError();
  if (!options.dataDir.empty()) files::SetDataFolder(options.dataDir);
  if (!options.contentDir.empty()) resources::SetContentFolder(options.contentDir);

  ScriptPlayer script;
  if (!LoadScript(options.scriptPath, &script)) return 2;
  if (!options.screenshotPath.empty()) {
    if (std::string folderError = ScreenshotFolderError(options.screenshotPath);
        !folderError.empty()) {
      Fail("--screenshot: " + folderError);
      return 2;
    }
  }

  // The content is read and checked before anything touches the data folder: a broken game.json
  // must leave the player's saves as they are.
  GameSceneSetupResult setup = LoadGameSceneSetup();
  if (!setup.ok()) {
    Fail(setup.error);
    return 1;
  }
  const JsonNode adsSection = setup.setup.content.document["ads"];
  const JsonNode onlineSection = setup.setup.content.document["online"];

  // Two games on one data folder would each save over the other's progress. The lock is taken
  // before anything reads or tidies the folder, so a refused second game has changed nothing.
  const std::string dataFolder = files::DataFolder();
  const files::FolderLock lock(dataFolder);
  if (lock.status() == files::FolderLock::Status::HeldElsewhere) {
    Fail("the game is already running with the data folder " + dataFolder);
    return 1;
  }
  if (lock.status() == files::FolderLock::Status::Failed) {
    log::Warning("[App] Could not lock the data folder: " + lock.error());
  }
  InstallQuitSignals();

  VideoConfig config;
  config.offscreen = options.offscreen;
  config.width = options.width;
  config.height = options.height;
  config.referenceWidth = kReferenceWidth;
  config.referenceHeight = kReferenceHeight;
  // A fixed step is for repeatable runs; waiting for the display's refresh would only slow them.
  config.vsync = !options.fixedDt;
  std::string error;
  std::unique_ptr<Video> video = MakeSdlVideo(config, &error);
  if (!video) {
    Fail(error);
    return 1;
  }

  // Offscreen runs are automation: they record their sounds instead of playing them aloud.
  const std::unique_ptr<Audio> audio =
      options.offscreen ? std::unique_ptr<Audio>(std::make_unique<RecordingAudio>())
                        : MakeSdlMixerAudio();

  EngineOptions engineOptions;
  engineOptions.prefs = MakeFilePrefs(files::JoinPath(dataFolder, "prefs.json"));
  // Declared after the video and the audio so the scene goes before the textures, the window and
  // the voices do.
  Engine engine(std::move(engineOptions));
  if (options.offscreen) {
    // Automation never starts a browser: the address is only logged.
    engine.openUrlHandler = [](const std::string& url) {
      log::Info(Format("[App] Offscreen: not opening {0}", url));
      return true;
    };
  } else {
    engine.openUrlHandler = [&video](const std::string& url) { return video->OpenURL(url); };
  }
  UISystem ui(engine, &video->renderer());
  // Made after the engine and gone before it; the scene, whose ad manager holds subscriptions
  // with it, is unloaded first.
  AdNetworkResult ads = MakeAdNetwork(adsSection, engine);
  if (!ads.ok()) {
    Fail(Format("{0}: {1}", resources::PathOf("game.json"), ads.error));
    return 1;
  }
  MediationAdManager::SetDefaultService(ads.service.get());
  // After the engine, so it goes first: it completes through the engine's main-thread queue.
  const std::unique_ptr<HttpClient> http =
      MakeCurlHttpClient(setup.setup.content.http, engine.mainThread());

  OnlineBackendsResult online = MakeOnlineBackends(onlineSection, engine);
  if (!online.ok()) {
    Fail(Format("{0}: {1}", resources::PathOf("game.json"), online.error));
    return 1;
  }

  const std::unique_ptr<Share> share = MakeClipboardShare();
  setup.setup.share = share.get();
  WarmUpStep warmUp =
      RegisterGameScene(engine, std::move(setup.setup), audio.get(), http.get(), &online.backends);
  RegisterLoadingScene(engine, kGameSceneName, std::move(warmUp));
  engine.LoadScene(options.skipLoading ? kGameSceneName : kLoadingSceneName);

  FrameLoop loop(options, *video, engine, ui, script);
  const bool ok = loop.Run();
  // Unloading destroys every object while the UI and the renderer still exist; the save service
  // writes on destroy.
  engine.UnloadScene();
  MediationAdManager::SetDefaultService(nullptr);
  if (loop.scriptFailed()) return 2;
  return ok ? 0 : 1;
}

}  // namespace quorrel
