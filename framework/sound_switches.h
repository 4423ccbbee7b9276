#pragma once
// The settings popup's two switches: on start they show the sound service's state, and a change
// of either toggle switches music or sound effects on or off. Each row's icon, when given, shows
// the state too (a note or a crossed-out note, a speaker or a muted one). Beside them a notice,
// shown only when there is no audio device, says why nothing is heard whatever they say.

#include "engine/component.h"
#include "engine/object_ref.h"

namespace quorrel {

class Text;
class Toggle;

class SoundSwitches : public Behaviour {
 public:
  void Start() override;

  ObjectRef<Toggle> musicToggle;
  ObjectRef<Toggle> soundToggle;
  ObjectRef<Text> musicIcon;
  ObjectRef<Text> soundIcon;
  ObjectRef<GameObject> noDeviceNotice;

  static constexpr const char* kNoDeviceText = "No audio device found: the game plays silently.";
};

}  // namespace quorrel
