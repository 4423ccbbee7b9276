// A window that loses the focus or is minimised pauses the game, and the pause saves: the SDL
// window event pushed into an offscreen video's queue travels through the frame loop to the save
// file, while the game is still running.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/game_scene.h"
#include "app/screen_dump.h"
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
#include "tests/app/board_script.h"
#include "tests/app/windowed_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::WindowedGame;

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
    WindowedGame game;
    ASSERT_NO_FATAL_FAILURE(game.Start(180, 320));
    {
      Engine& engine = *game.engine;
      ASSERT_NE(CurrencyManager::Instance(), nullptr);
      CurrencyManager::Instance()->Give("coins", kCoins);  // progress made since the start
      // The coins were saved as they came; without the file only the pause can write them.
      ASSERT_EQ(
          ReadSaveFile(files::JoinPath(files::DataFolder(), "save.txt"), kDefaultSaveKey).status,
          SaveFileRead::Status::Loaded);
      ASSERT_TRUE(std::filesystem::remove(files::JoinPath(files::DataFolder(), "save.txt")));

      for (const SDL_WindowEventID id : c.events) PushWindowEvent(id);
      game.RunFrames("", 3);

      // Looked at before the scene is unloaded, which saves in any case.
      const SaveFileRead save =
          ReadSaveFile(files::JoinPath(files::DataFolder(), "save.txt"), kDefaultSaveKey);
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

// Where the save holds piece `index` of `level` on the board; (-1, -1) when it holds none.
Vector2 SavedPlace(const JsonNode& save, const std::string& level, int index) {
  for (const JsonNode& entry : save["game"]["level_save_datas"].Elements()) {
    if (entry["id"].AsText() != level) continue;
    for (const JsonNode& placed : entry["data"]["placed_positions"].Elements()) {
      if (placed["index"].AsInt() == index)
        return {static_cast<float>(placed["x"].AsDouble()),
                static_cast<float>(placed["y"].AsDouble())};
    }
  }
  return {-1, -1};
}

testing::DumpedBoard Board(Engine& engine) {
  const Scene* scene = engine.activeScene();
  const auto board = testing::ReadBoardDump(scene != nullptr ? DumpScreen(*scene) : "");
  return board.value_or(testing::DumpedBoard{});
}

// The window goes away in the middle of a drag and the mouse is let go elsewhere, so its release
// never arrives. The held piece must not stay stuck to the pointer when the window comes back.
TEST(FocusLoss, APieceHeldAsTheWindowGoesIsLetGoWhereItLayAndTheSaveHasIt) {
  const struct {
    const char* name;
    SDL_WindowEventID away, back;
  } cases[] = {
      {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowedGame game;
    ASSERT_NO_FATAL_FAILURE(game.Start(180, 320));
    Engine& engine = *game.engine;
    UISystem& ui = *game.ui;

    game.RunFrames("at 0.3 click play_button\nat 0.9 click First Cuts\nat 1.5 click 1\n", 45);
    const testing::DumpedBoard board = Board(engine);
    ASSERT_EQ(board.screen, "game");
    ASSERT_GE(board.pieces.size(), 2u);
    const testing::DumpedPiece& held = board.pieces[0];
    ASSERT_FALSE(held.onBoard);

    // Lifted and carried over its solution place, where the ghost shows; never released.
    EventSystem& events = ui.events();
    const Vector2 over = testing::ReleasePoint(board, held, held.solution);
    events.PointerDown(-1, held.slotCenter);
    events.PointerMove(-1, held.slotCenter + Vector2(0, 40));
    events.PointerMove(-1, over);
    PushWindowEvent(c.away);
    PushWindowEvent(c.back);
    game.RunFrames("", 3);

    EXPECT_FALSE(events.IsPointerPressed(-1));
    const testing::DumpedBoard after = Board(engine);
    ASSERT_EQ(after.pieces.size(), board.pieces.size());
    EXPECT_TRUE(after.pieces[0].onBoard) << "let go where its ghost showed";
    EXPECT_EQ(after.pieces[0].grid, held.solution);
    // The pause saved the board as it was let go, not with the piece in the air.
    const SaveFileRead save =
        ReadSaveFile(files::JoinPath(files::DataFolder(), "save.txt"), kDefaultSaveKey);
    ASSERT_EQ(save.status, SaveFileRead::Status::Loaded);
    EXPECT_EQ(SavedPlace(save.document, board.level, held.index), held.solution);

    // Moving the pointer afterwards carries nothing; the next press lifts the next piece.
    events.PointerMove(-1, held.slotCenter);
    const testing::DumpedPiece& next = board.pieces[1];
    events.PointerDown(-1, next.slotCenter);
    events.PointerMove(-1, next.slotCenter + Vector2(0, 40));
    events.PointerMove(-1, testing::ReleasePoint(board, next, next.solution));
    events.PointerUp(-1, testing::ReleasePoint(board, next, next.solution));
    game.RunFrames("", 1);
    const testing::DumpedBoard last = Board(engine);
    EXPECT_EQ(last.pieces[0].grid, held.solution);
    EXPECT_TRUE(last.pieces[1].onBoard);
    EXPECT_EQ(last.pieces[1].grid, next.solution);
  }
}

}  // namespace
}  // namespace quorrel
