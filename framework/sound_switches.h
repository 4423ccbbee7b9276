#pragma once
// The settings popup's two switches: on start they show the sound service's state, and a change
// of either toggle switches music or sound effects on or off.

#include "engine/component.h"
#include "engine/object_ref.h"

namespace quorrel {

class Toggle;

class SoundSwitches : public Behaviour {
 public:
  void Start() override;

  ObjectRef<Toggle> musicToggle;
  ObjectRef<Toggle> soundToggle;
};

}  // namespace quorrel
