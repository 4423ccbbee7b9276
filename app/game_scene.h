#pragma once
// The game scene: the composition root of the game. One function builds it, top to bottom, from
// content/game.json: the save service, the event hub, the currencies, the sounds, the game manager
// with the catalogue, and the interface over them (ui/game_ui.h): the game opens on the home
// screen, and the game screen shows the board of the level the game manager starts.

#include <cstddef>
#include <string>

#include "game/game_content.h"

namespace quorrel {

class Audio;
class Engine;
class GameManager;
class Scene;

inline constexpr const char* kGameSceneName = "game";

// A level's place in the catalogue.
struct CatalogueIndex {
  std::size_t bundle = 0;
  std::size_t pack = 0;
  std::size_t level = 0;
};

// What the scene is made from, read and checked before anything is written to the data folder.
struct GameSceneSetup {
  GameContent content;
  CatalogueIndex
      firstLevel;  // the first playable level of the catalogue (a catalogue without one is refused)
};

struct GameSceneSetupResult {
  GameSceneSetup setup;
  std::string error;  // empty on success; otherwise names the file and the problem
  bool ok() const { return error.empty(); }
};

// Reads game.json from the content folder and finds the catalogue's first playable level.
GameSceneSetupResult LoadGameSceneSetup();
// The same over game.json's text (tests); level files come from the content folder.
GameSceneSetupResult MakeGameSceneSetup(GameContentResult loaded, const std::string& sourceName);

// Builds the scene from `setup`; `audio` is the sound service's device (null: its default one).
void BuildGameScene(Scene& scene, GameSceneSetup setup, Audio* audio);

// Registers the scene under kGameSceneName. Its first build uses `setup`; a later one (the scene
// loaded again) reads game.json afresh, and logs an error and shows an empty scene when it has
// become unreadable meanwhile.
void RegisterGameScene(Engine& engine, GameSceneSetup setup, Audio* audio);

}  // namespace quorrel
