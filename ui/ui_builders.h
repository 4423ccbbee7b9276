#pragma once
// The parts of the game's interface, each built in the game's look (game_ui.cpp puts them
// together).

#include <vector>

#include "ui/game_ui.h"
#include "ui/popup_manager.h"

namespace quorrel {

class BundleScreen;
class CoinAnimationController;
class LevelCompletePopup;
class LevelListScreen;
class MainScreen;
class ParticleBurst;
class RewardAdGrantedPopup;
class Text;

namespace build {

// A full-screen screen object under `screens` with its transitions.
template <typename T>
T& ScreenObject(GameObject& screens, const char* name, const char* id);

MainScreen& Main(GameObject& screens);
BundleScreen& Bundles(GameObject& screens);
LevelListScreen& LevelList(GameObject& screens);
GameScreen& Game(GameObject& screens, const GameScreenSettings& board);
TopBar& Bar(GameObject& canvas);

// The layer the coins fly in (over the popups) and the coin counter they fly to.
struct CoinFlight {
  GameObject* layer = nullptr;
  RectTransform* marker = nullptr;
  CoinFlightSettings settings;
};
CoinFlight CoinFlightLayer(GameObject& canvas, TopBar& bar, const CoinFlightSettings& settings);
// A coin flight controller of its own on the layer.
CoinAnimationController& CoinController(const CoinFlight& flight, const std::string& name);
// The look of a coin: the coin counter's glyph in the coin colour, as big as the object.
void CoinDisc(GameObject& object);

inline constexpr const char* kRewardGrantedPopupId = "reward_granted";

// Every managed popup under `layer`, and the rating panel.
std::vector<PopupInfo> Popups(GameObject& layer, const CoinFlight& flight);
LevelCompletePopup& LevelComplete(GameObject& layer, const CoinFlight& flight);
RewardAdGrantedPopup& RewardGranted(GameObject& layer, const CoinFlight& flight);
GameObject& RatingPanel(GameObject& layer);

// The particle burst of a solved level, over the screens.
ParticleBurst& StarBurst(GameObject& layer);

// Scene panels the game manager and the online services switch on and off.
struct LeaderboardPanel {
  GameObject* root = nullptr;
  Text* myStars = nullptr;
  std::vector<Text*> nameFields;  // five rows, best first
  std::vector<Text*> starFields;
};
LeaderboardPanel Leaderboard(GameObject& layer);
struct OfflinePanel {
  GameObject* root = nullptr;
  GameObject* retryLoader = nullptr;
  GameObject* retryText = nullptr;
  Button* retryBtn = nullptr;
};
OfflinePanel Offline(GameObject& layer);
GameObject& UpdatePanel(GameObject& layer);

}  // namespace build
}  // namespace quorrel
