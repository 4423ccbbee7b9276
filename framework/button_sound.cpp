#include "framework/button_sound.h"

#include "framework/sound_manager.h"

namespace quorrel {

void ButtonSound::Awake() {}

void ButtonSound::PlaySound() {
  if (!SoundManager::Exists()) return;
  SoundManager::Instance()->Play(soundId);
}

}  // namespace quorrel
