#pragma once
// The game scene running over an offscreen window of a given size and a scratch data folder, as
// main() builds it, for tests that drive the frame loop or push window events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/game_scene.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "platform/null/recording_audio.h"
#include "platform/video.h"
#include "tests/app/offscreen_video.h"
#include "tests/common/temp_folder.h"

namespace quorrel::testing {

class WindowedGame {
 public:
  // Fails the test (and leaves `engine` null) when the content or the window cannot be made.
  void Start(int width, int height) {
    Result<GameSceneSetup> setup = LoadGameSceneSetup();
    ASSERT_TRUE(setup.ok()) << setup.error();
    Result<std::unique_ptr<Video>> made = MakeOffscreenVideo(width, height);
    ASSERT_TRUE(made) << made.error();
    video = std::move(made).value();
    engine = std::make_unique<Engine>();
    ui = std::make_unique<UISystem>(*engine, &video->renderer());
    RegisterGameScene(*engine, std::move(setup.value()), SceneServices{.audio = &audio});
    ASSERT_TRUE(engine->LoadScene(kGameSceneName));
    video->PollEvents();  // what the new window reported about itself
  }
  // Runs `frames` frames of the loop at 50 ms each over the script `text`.
  void RunFrames(const std::string& text, long frames) {
    const Result<std::vector<ScriptCommand>> parsed = ParseScript(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    AppOptions options;
    options.offscreen = true;
    options.fixedDt = 0.05f;
    options.frames = frames;
    ScriptPlayer script(parsed.value());
    FrameLoop loop(options, *video, *engine, *ui, script);
    EXPECT_TRUE(loop.Run());
  }
  ~WindowedGame() {
    if (engine != nullptr) engine->UnloadScene();
  }

  ScopedDataFolder data;
  const ScopedShippedContent content;
  RecordingAudio audio;
  std::unique_ptr<Video> video;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<UISystem> ui;
};

}  // namespace quorrel::testing
