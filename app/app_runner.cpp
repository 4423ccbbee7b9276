#include "app/app_runner.h"

#include <sys/stat.h>

#include <memory>
#include <optional>

#include "app/ads_setup.h"
#include "app/editor_app.h"
#include "app/frame_loop.h"
#include "app/game_scene.h"
#include "app/level_preview.h"
#include "app/loading_scene.h"
#include "app/online_setup.h"
#include "app/quit_signal.h"
#include "app/script.h"
#include "app/window_settings.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "platform/audio.h"
#include "platform/curl/curl_http_client.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/null/recording_audio.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/sdl/clipboard_share.h"
#include "platform/sdl_mixer/sdl_mixer_audio.h"
#include "platform/video.h"

namespace quorrel {

namespace {

// A script is a few lines of timed commands; anything near this is not one.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

// Found at start rather than after every frame has run: the folder a screenshot goes to exists.
Result<void> CheckScreenshotFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return Error{"the folder " + folder + " of the screenshot " + path + " does not exist"};
}

// No path: no script.
Result<ScriptPlayer> LoadScript(const std::string& path) {
  if (path.empty()) return ScriptPlayer();
  const Result<std::string> text = files::ReadText(path, kMaxScriptBytes);
  if (!text) return Error{"cannot read the script " + path + ": " + text.error()};
  Result<std::vector<ScriptCommand>> parsed = ParseScript(text.value());
  if (!parsed) return Error{path + ": " + parsed.error()};
  for (const ScriptCommand& command : parsed.value()) {
    if (command.action != ScriptAction::Screenshot) continue;
    if (Result<void> folder = CheckScreenshotFolder(command.argument); !folder)
      return Error{path + ": line " + std::to_string(command.line) + ": " + folder.error()};
  }
  return ScriptPlayer(std::move(parsed).value());
}

}  // namespace

VideoConfig VideoConfigFor(const AppOptions& options) {
  VideoConfig config;
  config.offscreen = options.offscreen;
  config.width = options.width;
  config.height = options.height;
  config.referenceWidth = kReferenceWidth;
  config.referenceHeight = kReferenceHeight;
  // The game lays itself out for a wide window; the editor keeps its portrait screen.
  config.widenForWideWindows = options.editPath.empty();
  // A fixed step is for repeatable runs; waiting for the display's refresh would only slow them.
  config.vsync = !options.fixedDt;
  config.contentFolder = options.contentDir;
  return config;
}

int RunApp(const AppOptions& options) {
  log::AddSink(MakeConsoleLogSink());
  files::TreatFileSizeLimitAsWriteError();
  // A previewed level is a designer's trial: unless told otherwise it leaves the player's saves
  // alone, in a folder of its own that goes at the end.
  std::optional<PreviewDataFolder> previewData;
  if (!options.levelPath.empty() && options.dataDir.empty()) {
    previewData.emplace();
    if (previewData->path().empty()) {
      ReportFailure("--level: no temporary folder for the preview's progress can be made");
      return 1;
    }
  }
  // The run's folders, decided here once and handed to whatever writes or reads there.
  Folders folders;
  folders.content = options.contentDir.empty() ? resources::ContentFolder() : options.contentDir;

  Result<ScriptPlayer> loaded = LoadScript(options.scriptPath);
  if (!loaded) {
    ReportFailure(loaded.error());
    return 2;
  }
  ScriptPlayer script = std::move(loaded).value();
  if (!options.screenshotPath.empty()) {
    if (Result<void> folder = CheckScreenshotFolder(options.screenshotPath); !folder) {
      ReportFailure("--screenshot: " + folder.error());
      return 2;
    }
  }

  if (!options.editPath.empty()) return RunEditor(options, script);

  // The content is read and checked before anything touches the data folder: a broken game.json
  // must leave the player's saves as they are.
  Result<GameSceneSetup> loadedSetup = LoadGameSceneSetup(folders);
  if (!loadedSetup) {
    ReportFailure(loadedSetup.error());
    return 1;
  }
  GameSceneSetup setup = std::move(loadedSetup).value();
  if (!options.levelPath.empty()) {
    Result<std::string> level = ReadPreviewLevel(options.levelPath);
    if (!level) {
      ReportFailure(level.error());
      return 1;
    }
    AddPreviewPack(setup.content.game.bundleInfos, options.levelPath, std::move(level).value());
  }
  const JsonNode adsSection = setup.content.document["ads"];
  const JsonNode onlineSection = setup.content.document["online"];

  if (!options.dataDir.empty()) {
    folders.data = options.dataDir;
  } else if (previewData) {
    folders.data = previewData->path();
  } else {
    folders.data = files::DataFolder();
  }
  // A folder that cannot be made shows up as a failed write later, with its reason.
  (void)files::CreateFolders(folders.data);
  setup.folders.data = folders.data;
  // Two games on one data folder would each save over the other's progress. The lock is taken
  // before anything reads or tidies the folder, so a refused second game has changed nothing.
  const std::string& dataFolder = folders.data;
  const files::FolderLock lock(dataFolder);
  if (lock.status() == files::FolderLock::Status::HeldElsewhere) {
    ReportFailure("the game is already running with the data folder " + dataFolder);
    // Started from a desktop menu nobody reads the error output: say it where the player looks.
    if (!options.offscreen)
      ShowErrorMessageBox("Quorrel", "Quorrel is already running. Switch to its window to play.");
    return 1;
  }
  if (lock.status() == files::FolderLock::Status::Failed) {
    log::Warning("[App] Could not lock the data folder: " + lock.error());
  }
  InstallQuitSignals();

  VideoConfig config = VideoConfigFor(options);
  // A window opens where it last closed; automation always opens the same way.
  if (!options.offscreen) config.placement = LoadWindowSettings(dataFolder);
  Result<std::unique_ptr<Video>> madeVideo = MakeSdlVideo(config);
  if (!madeVideo) {
    ReportFailure(madeVideo.error());
    return 1;
  }
  std::unique_ptr<Video> video = std::move(madeVideo).value();

  // Offscreen runs are automation: they record their sounds instead of playing them aloud.
  const std::unique_ptr<Audio> audio =
      options.offscreen ? std::unique_ptr<Audio>(std::make_unique<RecordingAudio>())
                        : MakeSdlMixerAudio(folders.content);

  EngineOptions engineOptions;
  engineOptions.prefs = MakeFilePrefs(files::JoinPath(dataFolder, "prefs.json"));
  // The frame loop writes them after showing each frame.
  engineOptions.flushPrefsEachFrame = false;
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
    video->SetLateOpenFailureHandler([&engine](const std::string& url) {
      engine.mainThread().Post([&engine, url] { engine.ReportOpenUrlFailed(url); });
    });
  }
  // The late failures stop reaching the engine before it goes.
  const struct ForgetLateOpenFailures {
    Video& video;
    ~ForgetLateOpenFailures() { video.SetLateOpenFailureHandler({}); }
  } forgetLateOpenFailures{*video};
  // Work finished on another thread wakes an idle window at once. The queue goes with the engine,
  // before the video.
  engine.mainThread().SetWaker([wake = video.get()] { wake->Wake(); });
  UISystem ui(engine, &video->renderer());
  // The scene is built for the window's shape from the start.
  FitScreenToWindow(*video, engine, ui);
  // Made after the engine and gone before it; the scene, whose ad manager holds subscriptions
  // with it, is unloaded first.
  Result<std::unique_ptr<AdService>> madeAds = MakeAdNetwork(adsSection, engine, folders.content);
  if (!madeAds) {
    ReportFailure(
        Format("{0}: {1}", resources::PathOf(folders.content, "game.json"), madeAds.error()));
    return 1;
  }
  const std::unique_ptr<AdService> ads = std::move(madeAds).value();
  // After the engine, so it goes first: it completes through the engine's main-thread queue.
  const std::unique_ptr<HttpClient> http =
      MakeCurlHttpClient(setup.content.http, engine.mainThread());

  Result<OnlineBackends> madeOnline = MakeOnlineBackends(onlineSection, engine, folders);
  if (!madeOnline) {
    ReportFailure(
        Format("{0}: {1}", resources::PathOf(folders.content, "game.json"), madeOnline.error()));
    return 1;
  }
  OnlineBackends online = std::move(madeOnline).value();

  const std::unique_ptr<Share> share = MakeClipboardShare();
  setup.share = share.get();
  WarmUpStep warmUp = RegisterGameScene(engine, std::move(setup),
                                        SceneServices{audio.get(), http.get(), ads.get(), &online});
  RegisterLoadingScene(engine, kGameSceneName, std::move(warmUp));
  const bool preview = !options.levelPath.empty();
  engine.LoadScene(options.skipLoading || preview ? kGameSceneName : kLoadingSceneName);
  if (preview && engine.activeScene() != nullptr) {
    engine.activeScene()
        ->CreateObject("level_preview")
        .AddComponent<LevelPreview>(options.levelPath, options.watchLevel);
  }

  FrameLoop loop(options, *video, engine, ui, script);
  const bool ok = loop.Run();
  if (const std::optional<WindowPlacement> placement = video->placement())
    SaveWindowSettings(dataFolder, *placement);
  // Unloading destroys every object while the UI and the renderer still exist; the save service
  // writes on destroy.
  engine.UnloadScene();
  if (loop.scriptFailed()) return 2;
  return ok ? 0 : 1;
}

}  // namespace quorrel
