#include "framework/sound_switches.h"

#include "engine/ui/selectable.h"
#include "framework/sound_manager.h"

namespace quorrel {

void SoundSwitches::Start() {
  SoundManager* sounds = SoundManager::Exists() ? SoundManager::Instance() : nullptr;
  if (sounds == nullptr) return;
  if (Toggle* music = musicToggle.Get()) {
    music->SetIsOnWithoutNotify(sounds->IsMusicOn);
    music->onValueChanged.AddListener([](bool on) {
      if (SoundManager::Exists()) SoundManager::Instance()->OnMusicToggleChanged(on);
    });
  }
  if (Toggle* effects = soundToggle.Get()) {
    effects->SetIsOnWithoutNotify(sounds->IsSoundEffectsOn);
    effects->onValueChanged.AddListener([](bool on) {
      if (SoundManager::Exists()) SoundManager::Instance()->OnSoundToggleChanged(on);
    });
  }
}

}  // namespace quorrel
