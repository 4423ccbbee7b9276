#include "framework/sound_switches.h"

#include "engine/ui/selectable.h"
#include "framework/sound_manager.h"

namespace quorrel {

void SoundSwitches::Start() {
  SoundManager* sounds = SoundManager::Exists() ? SoundManager::Instance() : nullptr;
  if (sounds == nullptr) return;
  if (musicToggle != nullptr) {
    musicToggle->SetIsOnWithoutNotify(sounds->IsMusicOn);
    musicToggle->onValueChanged.AddListener([](bool on) {
      if (SoundManager::Exists()) SoundManager::Instance()->OnMusicToggleChanged(on);
    });
  }
  if (soundToggle != nullptr) {
    soundToggle->SetIsOnWithoutNotify(sounds->IsSoundEffectsOn);
    soundToggle->onValueChanged.AddListener([](bool on) {
      if (SoundManager::Exists()) SoundManager::Instance()->OnSoundToggleChanged(on);
    });
  }
}

}  // namespace quorrel
