#pragma once
// The home screen ("main"): the title, the Play button and the round buttons; it has no
// behaviour of its own beyond a screen's. The row of round buttons is where other features add
// theirs (share, the daily reward).

#include "ui/screen.h"

namespace quorrel {

class Button;

class MainScreen : public Screen {
 public:
  GameObject* homeButtons = nullptr;
  Button* playButton = nullptr;
  Button* leaderboardButton = nullptr;
};

}  // namespace quorrel
