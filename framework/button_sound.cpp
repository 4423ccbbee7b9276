/*
 * Hooks PlaySound to the click signal of the Button on the same object; without a Button, Awake
 * adds no listener.
 */
#include "framework/button_sound.h"

#include "engine/game_object.h"
#include "engine/ui/selectable.h"
#include "framework/sound_manager.h"

namespace quorrel {

void ButtonSound::Awake() {
  if (Button* button = gameObject().GetComponent<Button>())
    button->onClick.AddListener([this] { PlaySound(); });
}

void ButtonSound::PlaySound() {
  if (!SoundManager::Exists()) return;
  SoundManager::Instance()->Play(soundId);
}

}  // namespace quorrel
