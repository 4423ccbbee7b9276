// A window that loses the focus or is minimised pauses the game, and the pause saves: the SDL
// window event pushed into an offscreen video's queue travels through the frame loop to the save
// file, while the game is still running.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/game_scene.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "framework/currency_manager.h"
#include "framework/save_file.h"
#include "framework/save_manager.h"
#include "platform/files.h"
#include "platform/null/recording_audio.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "tests/app/offscreen_video.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

class ShippedContent {
 public:
  ShippedContent() { resources::SetContentFolder(testing::SourceDir() + "/content"); }
  ~ShippedContent() { resources::SetContentFolder(""); }
};

void PushWindowEvent(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(FocusLoss, LosingTheFocusOrMinimisingSavesWhileTheGameRuns) {
  constexpr std::int32_t kCoins = 321;
  const struct {
    const char* name;
    // Pushed before the loop runs, all polled at its first frame: the window goes inactive and
    // comes back, so the loop runs its frames and ends.
    std::vector<SDL_WindowEventID> events;
    bool saves;
  } cases[] = {
      {"still active", {}, false},
      {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, true},
      {"minimised", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedDataFolder data;
    const ShippedContent content;
    GameSceneSetupResult setup = LoadGameSceneSetup();
    ASSERT_TRUE(setup.ok()) << setup.error;
    std::string error;
    const std::unique_ptr<Video> video = testing::MakeOffscreenVideo(180, 320, &error);
    ASSERT_NE(video, nullptr) << error;
    RecordingAudio audio;
    {
      Engine engine;
      UISystem ui(engine, &video->renderer());
      RegisterGameScene(engine, std::move(setup.setup), &audio);
      ASSERT_TRUE(engine.LoadScene(kGameSceneName));
      ASSERT_NE(CurrencyManager::Instance(), nullptr);
      CurrencyManager::Instance()->Give("coins", kCoins);  // progress made since the start

      video->PollEvents();  // what the new window reported about itself
      for (const SDL_WindowEventID id : c.events) PushWindowEvent(id);
      AppOptions options;
      options.offscreen = true;
      options.fixedDt = 0.05f;
      options.frames = 3;
      ScriptPlayer script;
      FrameLoop loop(options, *video, engine, ui, script);
      EXPECT_TRUE(loop.Run());

      // Looked at before the scene is unloaded, which saves in any case.
      const SaveFileRead save = ReadSaveFile(SaveManager::SaveFilePath(), kDefaultSaveKey);
      if (c.saves) {
        ASSERT_EQ(save.status, SaveFileRead::Status::Loaded);
        EXPECT_EQ(save.document["currency_manager"]["amounts"]["coins"].AsInt(), kCoins);
        EXPECT_TRUE(save.document.HasMember("game"));
      } else {
        EXPECT_EQ(save.status, SaveFileRead::Status::Missing);
      }
      engine.UnloadScene();
    }
  }
}

}  // namespace
}  // namespace quorrel
