// F11 switches the window to fullscreen and back. The picture is laid out for the output's size,
// so every change of that size must draw the next frame whole, also when the window system sends
// no size event of its own (no window manager, for one).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/app/offscreen_video.h"

namespace quorrel {
namespace {

void PushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

bool AsksForRedraw(const std::vector<VideoEvent>& events) {
  return std::any_of(events.begin(), events.end(),
                     [](const VideoEvent& e) { return e.type == VideoEventType::Redraw; });
}

TEST(Fullscreen, EveryChangeOfTheOutputSizeDrawsTheNextFrameWhole) {
  Result<std::unique_ptr<Video>> made = testing::MakeOffscreenVideo(180, 320);
  ASSERT_TRUE(made) << made.error();
  const std::unique_ptr<Video> video = std::move(made).value();
  video->PollEvents();  // what the new window reported about itself
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  const int width = video->outputWidth();
  PushKey(SDLK_F11);
  const std::vector<VideoEvent> toFullscreen = video->PollEvents();
  ASSERT_NE(video->outputWidth(), width) << "the offscreen display is larger than the window";
  EXPECT_TRUE(AsksForRedraw(toFullscreen));
  // Back: the poll of the key asks for a whole frame whether or not size events come with it.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  PushKey(SDLK_F11);
  EXPECT_TRUE(AsksForRedraw(video->PollEvents()));
  // Nothing changed since: nothing more to draw.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  EXPECT_FALSE(AsksForRedraw(video->PollEvents()));
}

}  // namespace
}  // namespace quorrel
