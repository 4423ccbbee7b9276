// The game drawn offscreen: the demo scene's pixels, and the executable's automation flags run
// end to end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_scene.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"

extern char** environ;

namespace quorrel {
namespace {

using testing::Near;
using testing::Picture;

class ContentFolderScope {
 public:
  ContentFolderScope() { resources::SetContentFolder(testing::SourceDir() + "/content"); }
  ~ContentFolderScope() { resources::SetContentFolder(""); }
};

TEST(OffscreenDemo, DrawsBackgroundPiecesAndGridLinesWhereTheyBelong) {
  testing::ScopedDataFolder data;
  ContentFolderScope content;
  VideoConfig config;
  config.offscreen = true;
  config.width = 360;  // half the reference size: one pixel is two reference units
  config.height = 640;
  std::string error;
  std::unique_ptr<Video> video = MakeSdlVideo(config, &error);
  ASSERT_NE(video, nullptr) << error;
  const std::string shot = data.File("demo.png");
  {
    Engine engine;
    UISystem ui(engine, &video->renderer());
    DemoSceneSettings settings;
    settings.levelText = BuiltInDemoLevel();  // 4 × 4 cells of 160 reference units
    engine.RegisterScene("demo", [&](Scene& scene) { BuildDemoScene(scene, settings); });
    ASSERT_TRUE(engine.LoadScene("demo"));
    engine.Frame(1.0f / 60);
    video->renderer().BeginFrame(Color::Black());
    ui.Draw(*engine.activeScene(), video->renderer());
    ASSERT_TRUE(video->SaveScreenshot(shot, &error)) << error;
    video->renderer().EndFrame();
    engine.UnloadScene();
  }
  const Picture frame = Picture::Load(shot);
  ASSERT_EQ(frame.width, 360);
  ASSERT_EQ(frame.height, 640);
  const auto refX = [](int px) { return (static_cast<float>(px) + 0.5f) * 2; };
  const auto refY = [](int py) { return 1280 - (static_cast<float>(py) + 0.5f) * 2; };

  // Background below the board (reference (21, 39)).
  EXPECT_TRUE(Near(frame.At(10, 620), Color32{28, 33, 46, 255}, 2));

  // The vertical grid line between the board's two halves, x = 360, in the top row of cells.
  EXPECT_TRUE(Near(frame.At(180, 200), Color32{250, 245, 230, 255}, 3));
  // The horizontal line at y = 320 + 3 × 160 = 800.
  EXPECT_TRUE(Near(frame.At(60, 240), Color32{250, 245, 230, 255}, 3));

  // Inside piece 4 (cells x 0..2, y 2..4; drawn scaled about its centre by the gap factor) the
  // picture shows the texel under that board point: its lower-left corner is texel row 511.
  const Picture sunset = Picture::Load(testing::SourceDir() + "/content/pictures/sunset.png");
  ASSERT_EQ(sunset.width, 512);
  const int px = 60;
  const int py = 290;
  const float centreX = 40 + 160;
  const float centreY = 320 + 480;
  const float boardX = centreX - 40 + (refX(px) - centreX) / DemoLayout::kPieceGap;
  const float boardY = centreY - 320 + (refY(py) - centreY) / DemoLayout::kPieceGap;
  const int texelX = static_cast<int>(boardX / 640 * 512);
  const int texelY = static_cast<int>((1 - boardY / 640) * 512);
  EXPECT_TRUE(Near(frame.At(px, py), sunset.At(texelX, texelY), 10))
      << "texel (" << texelX << ", " << texelY << ")";
  // And the picture is upright: the sky at the top of the board is not the hills at its bottom.
  EXPECT_FALSE(Near(frame.At(270, 170), frame.At(270, 470), 30));
}

// Runs the built game with `args`; its exit status, with its error output in `errors`.
int RunGame(const std::vector<std::string>& args, const std::string& errorFile, std::string* errors,
            bool withoutDisplay = false) {
  std::vector<std::string> all = {QUORREL_GAME_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (withoutDisplay && (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
                           entry.starts_with("SDL_VIDEODRIVER="))) {
      continue;
    }
    envStore.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  *errors = files::ReadText(errorFile).value_or("");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OffscreenGame, ScriptDrivesTheRunAndTheBackKeyQuitsCleanly) {
  testing::TempFolder folder;
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(script,
                               "# first frame, then leave with the back key\n"
                               "at 0 screenshot " +
                                   folder.File("first.png") +
                                   "\n"
                                   "at 0.3 down 360 640\n"
                                   "at 0.4 up 360 640\n"
                                   "at 0.5 key escape\n"
                                   "at 5 screenshot " +
                                   folder.File("never.png") + "\n"));
  std::string errors;
  const int status =
      RunGame({"--offscreen", "--size", "180x320", "--fixed-dt", "0.1", "--script", script,
               "--screenshot", folder.File("last.png"), "--data-dir", folder.File("data"),
               "--content-dir", testing::SourceDir() + "/content"},
              folder.File("errors.txt"), &errors);
  EXPECT_EQ(status, 0) << errors;
  for (const char* name : {"first.png", "last.png"}) {
    const Picture shot = Picture::Load(folder.File(name));
    EXPECT_EQ(shot.width, 180) << name;
    EXPECT_EQ(shot.height, 320) << name;
  }
  // Escape at 0.5 s ended the run long before the screenshot at 5 s.
  EXPECT_FALSE(files::Exists(folder.File("never.png")));
}

TEST(OffscreenGame, BadScriptOrNoDisplayEndsWithAClearError) {
  testing::TempFolder folder;
  const std::string script = folder.File("bad.txt");
  ASSERT_TRUE(files::WriteText(script, "at 0 down 1 2\nat 0.5 tap 3 4\n"));
  std::string errors;
  EXPECT_EQ(RunGame({"--offscreen", "--script", script, "--data-dir", folder.File("data")},
                    folder.File("e1.txt"), &errors),
            2);
  EXPECT_NE(errors.find(script + ": line 2: unknown action \"tap\""), std::string::npos) << errors;

  EXPECT_EQ(RunGame({"--frames", "1", "--data-dir", folder.File("data")}, folder.File("e2.txt"),
                    &errors, true),
            1);
  EXPECT_NE(errors.find("quorrel --offscreen"), std::string::npos) << errors;
}

// A second game on the same data folder would save over the first one's progress: it says so
// and leaves, changing nothing in the folder.
TEST(OffscreenGame, ASecondGameOnOneDataFolderExitsWithoutTouchingIt) {
  testing::TempFolder folder;
  const std::string dataDir = folder.File("data");
  ASSERT_TRUE(files::CreateFolders(dataDir));
  ASSERT_TRUE(
      files::WriteText(dataDir + "/prefs.json", "not json"));  // a first game would keep it aside
  const files::FolderLock running(dataDir);
  ASSERT_EQ(running.status(), files::FolderLock::Status::Locked) << running.error();
  std::string errors;
  EXPECT_EQ(RunGame({"--offscreen", "--frames", "2", "--data-dir", dataDir},
                    folder.File("errors.txt"), &errors),
            1);
  EXPECT_NE(errors.find("the game is already running with the data folder " + dataDir),
            std::string::npos)
      << errors;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "quorrel.lock"}));
  EXPECT_EQ(files::ReadText(dataDir + "/prefs.json"), "not json");
}

TEST(OffscreenGame, AScreenshotIntoAMissingFolderIsRefusedAtStart) {
  testing::TempFolder folder;
  const std::string missing = folder.File("no/such/folder/shot.png");
  std::string errors;
  EXPECT_EQ(RunGame({"--offscreen", "--frames", "2", "--screenshot", missing, "--data-dir",
                     folder.File("data")},
                    folder.File("e1.txt"), &errors),
            2);
  EXPECT_NE(errors.find("--screenshot: the folder " + folder.File("no/such/folder") +
                        " of the screenshot " + missing + " does not exist"),
            std::string::npos)
      << errors;
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(script, "at 0 down 1 1\nat 0.1 screenshot " + missing + "\n"));
  EXPECT_EQ(RunGame({"--offscreen", "--script", script, "--data-dir", folder.File("data")},
                    folder.File("e2.txt"), &errors),
            2);
  EXPECT_NE(errors.find(script + ": line 2: the folder "), std::string::npos) << errors;
}

// A write past the file-size limit (ulimit -f) is a write error the game reports, not a signal
// that kills it.
TEST(OffscreenGame, AFileSizeLimitIsAWriteErrorAndNotAKilledGame) {
  testing::TempFolder folder;
  const std::string shot = folder.File("shot.png");
  const std::string errorFile = folder.File("errors.txt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max =
        4096;  // bytes: room for the error output, not for the picture
    const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(99);
    const std::string dataDir = folder.File("data");
    execl(QUORREL_GAME_BINARY, QUORREL_GAME_BINARY, "--offscreen", "--size", "360x640", "--frames",
          "1", "--screenshot", shot.c_str(), "--data-dir", dataDir.c_str(),
          static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string errors = files::ReadText(errorFile).value_or("");
  ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
  EXPECT_NE(errors.find("File too large"), std::string::npos) << errors;
  EXPECT_FALSE(files::Exists(shot));
}

}  // namespace
}  // namespace quorrel
