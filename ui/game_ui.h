#pragma once
// The game's interface, built into the game scene: the background, the four screens ("main",
// "bundles", "pack_levels", "game"), the top bar, every popup, the rating panel, the scene fade,
// and the screen and popup managers over them. The game scene calls it after its services.
//
// Objects that scripts press have stable names: play_button, settings_button, back_button,
// bundle_left_button, bundle_right_button, hint_button, reset_button, next_level_button,
// back_to_menu_button, close_button, ok_button, unlock_button, cancel_button, music_toggle,
// sound_toggle. Pack rows and level buttons are found by their texts.

#include "ui/game_screen_view.h"

namespace quorrel {

class GameObject;
class GameScreen;
class PopupManager;
class Scene;
class Screen;
class ScreenManager;
class TopBar;

struct GameUi {
  GameObject* canvas = nullptr;
  ScreenManager* screenManager = nullptr;
  PopupManager* popupManager = nullptr;
  TopBar* topBar = nullptr;
  GameScreen* gameScreen = nullptr;
  GameObject* ratingPanel = nullptr;
};

// The game manager, the event hub and the other services must exist already; `board` holds the
// game screen's board settings.
GameUi BuildGameUi(Scene& scene, const GameScreenSettings& board = {});

}  // namespace quorrel
