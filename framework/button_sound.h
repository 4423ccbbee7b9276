#pragma once
// Makes a button play a sound when it is clicked.

#include <string>

#include "engine/component.h"

namespace quorrel {

class ButtonSound : public Behaviour {
 public:
  ButtonSound() = default;
  explicit ButtonSound(std::string id) : soundId(std::move(id)) {}

  void Awake() override;
  // Plays soundId when there is a sound service; does nothing otherwise.
  void PlaySound();

  std::string soundId;
};

}  // namespace quorrel
