/*
 * Shows the sound service's state on two toggles at start, then leaves a listener on each that
 * repaints its icon and tells the service. The listeners hold only a copy of the icon reference,
 * and they ask for the service again at each change.
 */
#include "framework/sound_switches.h"

#include "engine/game_object.h"
#include "engine/ui/icons.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/sound_manager.h"

namespace quorrel {

namespace {

// The icons are looked up again at each change: the listener may outlive either object.
void ShowState(const ObjectRef<Text>& icon, bool on, Icon onIcon, Icon offIcon) {
  if (Text* label = icon.Get()) label->SetText(IconText(on ? onIcon : offIcon));
}

}  // namespace

void SoundSwitches::Start() {
  SoundManager* sounds = SoundManager::Exists() ? SoundManager::Instance() : nullptr;
  if (GameObject* notice = noDeviceNotice.Get())
    notice->SetActive(sounds == nullptr || !sounds->HasAudioDevice());
  // Without a service the notice is already up, and the toggles get neither a state nor a
  // listener.
  if (sounds == nullptr) return;
  if (Toggle* music = musicToggle.Get()) {
    // Set silently and before the listener is added, so showing the stored state is not taken for
    // a player's change.
    music->SetIsOnWithoutNotify(sounds->IsMusicOn());
    ShowState(musicIcon, sounds->IsMusicOn(), Icon::MusicNote, Icon::MusicOff);
    music->onValueChanged.AddListener([icon = musicIcon](bool on) {
      ShowState(icon, on, Icon::MusicNote, Icon::MusicOff);
      if (SoundManager::Exists()) SoundManager::Instance()->OnMusicToggleChanged(on);
    });
  }
  if (Toggle* effects = soundToggle.Get()) {
    effects->SetIsOnWithoutNotify(sounds->IsSoundEffectsOn());
    ShowState(soundIcon, sounds->IsSoundEffectsOn(), Icon::VolumeUp, Icon::VolumeOff);
    effects->onValueChanged.AddListener([icon = soundIcon](bool on) {
      ShowState(icon, on, Icon::VolumeUp, Icon::VolumeOff);
      if (SoundManager::Exists()) SoundManager::Instance()->OnSoundToggleChanged(on);
    });
  }
}

}  // namespace quorrel
