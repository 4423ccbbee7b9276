/*
 * Runs the level editor in place of the game: the draft is opened or created first, then video,
 * engine and UI are set up around one scene that takes it over, and the frame loop runs until
 * something asks to quit. A draft or video failure is reported and returns 1 before any engine
 * exists.
 */
#include "app/editor_app.h"

#include <memory>

#include "app/app_runner.h"
#include "app/frame_loop.h"
#include "app/quit_signal.h"
#include "editor/level_editor.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "puzzle/level_data.h"

namespace quorrel {
namespace {

constexpr char kEditorSceneName[] = "editor";
constexpr int kNewBoardCells = 4;

// The draft of FILE when it exists, else a new board; none (and the failure said) for a file
// that cannot be read or traced.
std::optional<LevelDraft> OpenDraft(const AppOptions& options) {
  // The grid option counts only when the file doesn't exist: 6 gives 6 cells a side, 0 or less
  // gives 4.
  if (!files::Exists(options.editPath))
    return LevelDraft(options.editGrid > 0 ? options.editGrid : kNewBoardCells);
  Result<std::string> text = files::ReadText(options.editPath);
  if (!text) {
    ReportFailure(Format("{0}: {1}", options.editPath, text.error()));
    return std::nullopt;
  }
  LevelData level(MakeTextResource(options.editPath, std::move(text).value()), "edit", 0);
  Result<LevelDraft> draft = LevelDraft::FromLevel(level);
  if (!draft) {
    ReportFailure(Format("{0}: the editor cannot open it: {1}", options.editPath, draft.error()));
    return std::nullopt;
  }
  return std::move(draft).value();
}

}  // namespace

int RunEditor(const AppOptions& options, ScriptPlayer& script) {
  std::optional<LevelDraft> draft = OpenDraft(options);
  if (!draft) return 1;
  InstallQuitSignals();  // a closed terminal or SIGTERM ends the editor through its loop
  Result<std::unique_ptr<Video>> madeVideo = MakeSdlVideo(VideoConfigFor(options));
  if (!madeVideo) {
    ReportFailure(madeVideo.error());
    return 1;
  }
  std::unique_ptr<Video> video = std::move(madeVideo).value();
  Engine engine;
  UISystem ui(engine, &video->renderer());
  // Shared because the scene lambda's captures are const; the draft can be moved out only through
  // a pointer. Once emptied, a repeated build adds nothing.
  auto pending = std::make_shared<std::optional<LevelDraft>>(std::move(draft));
  const std::string path = options.editPath;
  engine.RegisterScene(kEditorSceneName, [pending, path](Scene& scene) {
    if (!pending->has_value()) return;
    BuildEditorScene(scene, std::move(**pending), path);
    pending->reset();
  });
  engine.LoadScene(kEditorSceneName);
  FrameLoop loop(options, *video, engine, ui, script);
  const bool ok = loop.Run();
  // Unloaded while the UI still exists, since the UI is destroyed before the engine.
  engine.UnloadScene();
  // Checked first, so a failed script command returns 2 even if a screenshot or dump failed too.
  if (loop.scriptFailed()) return 2;
  return ok ? 0 : 1;
}

}  // namespace quorrel
