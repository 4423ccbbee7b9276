// Keys and game controller buttons as the SDL front end hands them to the game: SDL's key names
// with the modifiers held, the controller's buttons as the keys they stand for, Escape and B as
// the back key.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/app/offscreen_video.h"

namespace quorrel {
namespace {

std::string Describe(const VideoEvent& e) {
  if (e.type == VideoEventType::BackKey) return "back";
  if (e.type != VideoEventType::Key) return "other";
  return std::string(e.ctrl ? "Ctrl+" : "") + (e.shift ? "Shift+" : "") + e.key;
}

// What one pushed event comes out as (key events only; "none" when nothing).
std::string After(Video& video, const SDL_Event& event) {
  SDL_Event copy = event;
  EXPECT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  std::string out;
  for (const VideoEvent& e : video.PollEvents()) {
    const std::string d = Describe(e);
    if (d != "other") out += (out.empty() ? "" : " ") + d;
  }
  return out.empty() ? "none" : out;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event ButtonDown(SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

TEST(KeyEvents, KeysAndControllerButtonsArriveAsNamedKeys) {
  Result<std::unique_ptr<Video>> made = testing::MakeOffscreenVideo(180, 320);
  ASSERT_TRUE(made) << made.error();
  const std::unique_ptr<Video> video = std::move(made).value();
  video->PollEvents();  // what the new window reported about itself
  const struct {
    const char* what;
    SDL_Event event;
    const char* expected;
  } cases[] = {
      {"Return", KeyDown(SDLK_RETURN), "Return"},
      {"Tab", KeyDown(SDLK_TAB), "Tab"},
      {"Shift+Tab", KeyDown(SDLK_TAB, KMOD_LSHIFT), "Shift+Tab"},
      {"Ctrl+Z", KeyDown(SDLK_z, KMOD_RCTRL), "Ctrl+Z"},
      {"an arrow", KeyDown(SDLK_LEFT), "Left"},
      {"Escape", KeyDown(SDLK_ESCAPE), "back"},
      {"the d-pad", ButtonDown(SDL_CONTROLLER_BUTTON_DPAD_UP), "Up"},
      {"A", ButtonDown(SDL_CONTROLLER_BUTTON_A), "Return"},
      {"B", ButtonDown(SDL_CONTROLLER_BUTTON_B), "back"},
      {"X", ButtonDown(SDL_CONTROLLER_BUTTON_X), "Ctrl+Z"},
      {"the left shoulder", ButtonDown(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "Shift+Tab"},
      {"a button that means nothing", ButtonDown(SDL_CONTROLLER_BUTTON_GUIDE), "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(After(*video, c.event), c.expected) << c.what;
}

}  // namespace
}  // namespace quorrel
