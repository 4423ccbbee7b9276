#pragma once
// The scene the game shows until its screens exist: one level's board with its grid lines and
// its pieces, textured with a piece picture, at their solution positions but for one that waits
// in the tray; a pulsing hint copy of that piece where it belongs; and a label that swaps its text. It lets the drawing be judged by eye, and gives
// the offscreen tests known pixels to check.

#include <string>

namespace quorrel {

class Scene;

inline constexpr const char* kDemoSceneName = "demo";

struct DemoSceneSettings {
  // The level shown: a level file's text. Empty: the first level of the packs in
  // content/levels/packs.json with 8 to 12 pieces (else the nearest to that), or a small
  // built-in level when there is none.
  std::string levelText;
  std::string picture = "pictures/sunset.png";  // relative to the content folder
};

// Where the demo puts things, in reference units (tests sample pixels from these).
struct DemoLayout {
  static constexpr float kBoardSize = 640;
  static constexpr float kBoardCentreX = 360;
  static constexpr float kBoardCentreY = 640;
  static constexpr float kGridThickness = 6;
  static constexpr float kPieceGap = 0.97f;  // pieces drawn slightly smaller so their shapes show
  // The tray slot of the one piece not yet on the board, below the caption.
  static constexpr float kTrayCentreX = 360;
  static constexpr float kTrayCentreY = 105;
  static constexpr float kTraySlot = 140;
};

// The built-in level: a 4 × 4 board of six pieces.
const std::string& BuiltInDemoLevel();

void BuildDemoScene(Scene& scene, const DemoSceneSettings& settings = {});

}  // namespace quorrel
