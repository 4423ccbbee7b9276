#pragma once
// Builds the game scene's services from the content settings, in the order they must wake up:
// the save service first (with its scrambling key, before anyone reads the file), then the
// event hub, the currencies, the sounds and the game manager.

#include "engine/scene.h"
#include "game/game_content.h"
#include "platform/audio.h"

namespace quorrel {

class GameEventManager;
class SaveManager;

struct GameServices {
  SaveManager* saveManager = nullptr;
  GameEventManager* gameEventManager = nullptr;
  CurrencyManager* currencyManager = nullptr;
  SoundManager* soundManager = nullptr;
  GameManager* gameManager = nullptr;
};

// The services reach the outside through the scene's GameContext; a scene that has none (a test
// building it piecemeal) is given a blank one. `audio`, when given, becomes the context's sound
// device; with none the sound service is silent.
GameServices CreateGameServices(Scene& scene, GameContent content, Audio* audio = nullptr);

}  // namespace quorrel
