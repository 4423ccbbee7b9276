/*
 * Creates one scene object per service and returns plain pointers to their components. The
 * currencies, sounds and game settings are moved out of `content`, so each can be handed over only
 * once.
 */
#include "game/game_services.h"

#include "framework/save_manager.h"
#include "game/game_context.h"
#include "game/game_event_manager.h"

namespace quorrel {

GameServices CreateGameServices(Scene& scene, GameContent content, Audio* audio) {
  GameContext& context = GameContext::Ensure(scene);
  // Must come before the sound service is built, which is given context.audio; a null `audio`
  // leaves the context's device as it was.
  if (audio != nullptr) context.audio = audio;
  GameServices services;
  services.saveManager = &scene.CreateObject("SaveManager").AddComponent<SaveManager>();
  // Key and folder are set before the game manager exists, because its Awake loads the save.
  services.saveManager->SetKey(content.saveScrambleKey);
  services.saveManager->SetFolder(context.DataFolder());
  services.gameEventManager =
      &scene.CreateObject("GameEventManager").AddComponent<GameEventManager>();
  services.currencyManager = &scene.CreateObject("CurrencyManager")
                                  .AddComponent<CurrencyManager>(std::move(content.currencies));
  services.soundManager =
      &scene.CreateObject("SoundManager")
           .AddComponent<SoundManager>(std::move(content.sounds), context.audio);
  services.gameManager =
      &scene.CreateObject("GameManager").AddComponent<GameManager>(std::move(content.game));
  return services;
}

}  // namespace quorrel
