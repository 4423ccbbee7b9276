#include "app/app_runner.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/game_scene.h"
#include "app/quit_signal.h"
#include "app/screen_dump.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/null/recording_audio.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/sdl_mixer/sdl_mixer_audio.h"
#include "platform/video.h"

namespace quorrel {

namespace {

constexpr Color kClearColor{0.08f, 0.09f, 0.12f, 1};
// A stall (a debugger, a slow disk) must not throw the game clock seconds ahead.
constexpr float kLongestFrame = 0.25f;
constexpr int kPausedWaitMilliseconds = 100;
constexpr int kMousePointer = -1;

void Fail(const std::string& text) {
  std::fprintf(stderr, "quorrel: %s\n", text.c_str());
}

bool LoadScript(const std::string& path, ScriptPlayer* player) {
  if (path.empty()) return true;
  std::string error;
  const auto text = files::ReadText(path, &error);
  if (!text) {
    Fail("cannot read the script " + path + ": " + error);
    return false;
  }
  ScriptParseResult parsed = ParseScript(*text);
  if (!parsed.error.empty()) {
    Fail(path + ": " + parsed.error);
    return false;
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
  void Draw();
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
  bool quit_ = false;
  bool windowPaused_ = false;
  bool screenshotsOk_ = true;
  bool scriptFailed_ = false;
};

void FrameLoop::HandleVideoEvent(const VideoEvent& event) {
  const Vector2 at{event.x, event.y};
  switch (event.type) {
    case VideoEventType::Quit:
      quit_ = true;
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

void FrameLoop::Draw() {
  Renderer& renderer = video_.renderer();
  renderer.BeginFrame(kClearColor);
  if (Scene* scene = engine_.activeScene()) ui_.Draw(*scene, renderer);
}

bool FrameLoop::Screenshot(const std::string& path) {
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
    engine_.Frame(NextDelta());
    ++frames_;
    Draw();
    PlayAfterDraw(now);
    const bool last = ShouldStopAfterFrame() || QuitSignalled();
    if (last && !options_.screenshotPath.empty()) {
      screenshotsOk_ = Screenshot(options_.screenshotPath) && screenshotsOk_;
    }
    video_.renderer().EndFrame();
    if (last) break;
  }
  return screenshotsOk_;
}

}  // namespace

int RunApp(const AppOptions& options) {
  log::AddSink(MakeConsoleLogSink());
  if (!options.dataDir.empty()) files::SetDataFolder(options.dataDir);
  if (!options.contentDir.empty()) resources::SetContentFolder(options.contentDir);

  ScriptPlayer script;
  if (!LoadScript(options.scriptPath, &script)) return 2;
  // The content is read and checked before anything touches the data folder: a broken game.json
  // must leave the player's saves as they are.
  GameSceneSetupResult setup = LoadGameSceneSetup();
  if (!setup.ok()) {
    Fail(setup.error);
    return 1;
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
  engineOptions.prefs = MakeFilePrefs(files::JoinPath(files::DataFolder(), "prefs.json"));
  // Declared after the video and the audio so the scene goes before the textures, the window and
  // the voices do.
  Engine engine(std::move(engineOptions));
  engine.openUrlHandler = [&video](const std::string& url) { return video->OpenURL(url); };
  UISystem ui(engine, &video->renderer());

  RegisterGameScene(engine, std::move(setup.setup), audio.get());
  engine.LoadScene(kGameSceneName);

  FrameLoop loop(options, *video, engine, ui, script);
  const bool ok = loop.Run();
  // Unloading destroys every object while the UI and the renderer still exist; the save service
  // writes on destroy.
  engine.UnloadScene();
  if (loop.scriptFailed()) return 2;
  return ok ? 0 : 1;
}

}  // namespace quorrel
