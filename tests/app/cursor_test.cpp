// The mouse pointer's shape in the running game: the frame loop hands the shape the UI wants to
// the window (offscreen, the window keeps it for us to read), the hand over a button and the
// arrow once the mouse has left the window; a dump says the same.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_scene.h"
#include "app/screen_dump.h"
#include "engine/engine.h"
#include "engine/ui/ui_query.h"
#include "engine/ui/ui_system.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/null/recording_audio.h"
#include "platform/video.h"
#include "tests/app/windowed_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

class CursorGame : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(game.Start(360, 640)); }
  void Run(const std::string& text, long frames) { game.RunFrames(text, frames); }
  std::string DumpedCursor() {
    const JsonNode dump = ParseJson(DumpScreen(*engine->activeScene())).ValueOr({});
    return dump["cursor"].AsText();
  }

  testing::WindowedGame game;
  std::unique_ptr<Video>& video = game.video;
  std::unique_ptr<Engine>& engine = game.engine;
  std::unique_ptr<UISystem>& ui = game.ui;
};

TEST_F(CursorGame, TheHandOverAButtonTheArrowBesideItAndOnceTheMouseLeaves) {
  Run("", 10);  // the home screen settles
  const std::optional<ClickTarget> play = FindClickTarget(*engine->activeScene(), "play_button");
  ASSERT_TRUE(play);
  EXPECT_EQ(video->cursor(), CursorShape::Arrow);

  Run(Format("at 0 move {0} {1}", play->centre.x, play->centre.y), 3);
  EXPECT_EQ(video->cursor(), CursorShape::Hand);
  EXPECT_EQ(DumpedCursor(), "hand");

  // The mouse left the window while over the button: the window event reaches the UI.
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  ASSERT_EQ(SDL_PushEvent(&leave), 1) << SDL_GetError();
  Run("", 2);
  EXPECT_EQ(video->cursor(), CursorShape::Arrow);
  EXPECT_EQ(DumpedCursor(), "arrow");

  // Back in, over the plain background beside the button.
  Run(Format("at 0 move {0} {1}", play->centre.x, play->centre.y - 200), 3);
  EXPECT_EQ(video->cursor(), CursorShape::Arrow);
}

}  // namespace
}  // namespace quorrel
