#pragma once
// Where the game screen's parts stand for the screen's shape. Portrait: the play area (the board
// above the tray) fills the width between the top bar and the row of buttons, which stands above
// the banner's strip. Wide: the board stands at the left at the full height left between the bar
// and the strip, the tray on its right, and the buttons under the tray; the group is centred.

#include <vector>

#include "platform/math.h"

namespace quorrel {

class GameArea;
class RectTransform;

struct GameScreenParts {
  RectTransform* area = nullptr;  // the play area, holding board and tray
  GameArea* gameArea = nullptr;
  // The buttons under the board (or under the tray), each with its horizontal place in the row.
  struct Control {
    RectTransform* rect = nullptr;
    float x = 0;
  };
  std::vector<Control> controls;
};

// The game screen's measures, at the reference screen.
struct GameScreenMeasures {
  float topBarSpace = 130;  // the top bar's place above the board
  float side = 24;          // margin left and right
  float buttonsBand = 150;  // the row of buttons
  float bannerSpace = 100;  // left free at the bottom for the banner ad's strip
  float spaceBetween = 24;  // between board and tray
  // Wide: the tray is at most this share of the board's side wide, and at least this much of the
  // width is the board's.
  float trayShareOfBoard = 0.8f;
};

// Places the play area and the buttons for a reference screen of `screen`.
void LayOutGameScreen(const GameScreenParts& parts, const GameScreenMeasures& measures,
                      Vector2 screen);

}  // namespace quorrel
