#pragma once
// A ready-made back button: its button goes back one screen, and it fades out when the player
// reaches the home screen and in when the player leaves it. Only its opacity changes; it stays
// usable throughout.

#include "ui/ui_base.h"

namespace quorrel {

class ScreenBackButton : public UiBase {
 public:
  float fadeDuration = 0.5f;

  void Awake() override;
  void Start() override;

 private:
  void OnSwitchingScreens(const std::string& from, const std::string& to);
  bool listening_ = false;
};

}  // namespace quorrel
