#pragma once
// The game's interface, built into the game scene: the background, the four screens ("main",
// "bundles", "pack_levels", "game"), the top bar, every popup, the rating panel, the scene fade,
// and the screen and popup managers over them. The game scene calls it after its services.
//
// Objects that scripts press have stable names: play_button, continue_button, settings_button,
// back_button, bundle_left_button, bundle_right_button, hint_button, reset_button,
// next_level_button, back_to_menu_button, close_button, ok_button, unlock_button, cancel_button,
// music_toggle, sound_toggle. Pack rows and level buttons are found by their texts. The
// completion popup adds level_list_button, and its double-reward panel double_reward_button and
// no_thanks_button; the reward-granted popup collect_button; the home screen leaderboard_button;
// the offline panel retry_button; the update panel update_button and update_later_button.

#include <string>
#include <vector>

#include "ui/coin_animation_controller.h"
#include "ui/game_screen_view.h"

namespace quorrel {

class Button;
class ContinueButton;
class FirstLevelGuide;
class GameObject;
class FocusNavigator;
class LevelListScreen;
class MainScreen;
class GameScreen;
class PopupManager;
class RectTransform;
class Scene;
class Screen;
class ScreenManager;
class TopBar;
class Text;

struct GameUi {
  GameObject* canvas = nullptr;
  // Typed places for the features built on top (engagement, online): never an object path.
  MainScreen* mainScreen = nullptr;
  ContinueButton* continueButton = nullptr;  // on the home screen, under Play
  LevelListScreen* levelListScreen = nullptr;
  GameObject* popupLayer = nullptr;  // the layer the popups and panels live in
  ScreenManager* screenManager = nullptr;
  PopupManager* popupManager = nullptr;
  TopBar* topBar = nullptr;
  GameScreen* gameScreen = nullptr;
  // Over the game screen, on a new player's first level.
  FirstLevelGuide* firstLevelGuide = nullptr;
  // The keyboard's and controller's focus, over everything.
  FocusNavigator* focus = nullptr;
  GameObject* ratingPanel = nullptr;
  // The leaderboard panel (shown by the game manager) and its five rows, best first, for the
  // online services to fill; the home screen's button that opens it.
  GameObject* leaderboardPanel = nullptr;
  std::vector<Text*> leaderboardNameFields;
  std::vector<Text*> leaderboardStarFields;
  Button* leaderboardButton = nullptr;
  GameObject* offlinePanel = nullptr;  // the connectivity probe's panel
  GameObject* updatePanel = nullptr;   // the update notice, for the remote configuration
  // Where coins fly (the layer over the popups, the coin counter they land on) and how.
  GameObject* coinFlightLayer = nullptr;
  RectTransform* coinFlightMarker = nullptr;
  CoinFlightSettings coinFlight;
};

// The game manager, the event hub and the other services must exist already; `board` holds the
// game screen's board settings.
GameUi BuildGameUi(Scene& scene, const GameScreenSettings& board = {},
                   const CoinFlightSettings& coinFlight = {});

// A coin flight of its own, named `name`, over the interface built by BuildGameUi.
CoinAnimationController& AddCoinFlight(GameUi& ui, const std::string& name);

}  // namespace quorrel
