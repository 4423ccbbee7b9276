#pragma once
// The parts of the game's interface, each built in the game's look (game_ui.cpp puts them
// together).

#include <vector>

#include "ui/game_ui.h"
#include "ui/popup_manager.h"

namespace quorrel {

class BundleScreen;
class LevelListScreen;
class MainScreen;

namespace build {

// A full-screen screen object under `screens` with its transitions.
template <typename T>
T& ScreenObject(GameObject& screens, const char* name, const char* id);

MainScreen& Main(GameObject& screens);
BundleScreen& Bundles(GameObject& screens);
LevelListScreen& LevelList(GameObject& screens);
GameScreen& Game(GameObject& screens, const GameScreenSettings& board);
TopBar& Bar(GameObject& canvas);

// Every managed popup under `layer`, and the rating panel.
std::vector<PopupInfo> Popups(GameObject& layer);
GameObject& RatingPanel(GameObject& layer);

}  // namespace build
}  // namespace quorrel
