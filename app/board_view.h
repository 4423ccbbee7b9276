#pragma once
// The board as the game scene shows it until the board takes drags: the level's board with its
// grid lines, the pieces of the saved level state where they were placed, the others waiting in
// the tray below the board, and a pulsing copy of every piece whose hint was shown, where that
// piece belongs. It only draws: the game manager's level state says where everything is.

namespace quorrel {

class GameObject;
class LevelData;
class LevelSaveData;
class Scene;

// Where the board puts things, in reference units (tests sample pixels from these).
struct BoardLayout {
  static constexpr float kBoardSize = 640;
  static constexpr float kBoardCentreX = 360;
  static constexpr float kBoardCentreY = 640;
  static constexpr float kGridThickness = 6;
  static constexpr float kPieceGap = 0.97f;  // pieces drawn slightly smaller so their shapes show
  // The tray: a band below the board, pieces in rows of slots.
  static constexpr float kTrayCentreX = 360;
  static constexpr float kTrayCentreY = 160;
  static constexpr float kTrayWidth = 680;
  static constexpr float kTrayHeight = 280;
  static constexpr int kTrayColumns = 5;
  static constexpr float kTrayFill = 0.85f;  // of a slot's side
  static constexpr float BoardLeft() { return kBoardCentreX - kBoardSize / 2; }
  static constexpr float BoardBottom() { return kBoardCentreY - kBoardSize / 2; }
};

// Builds the board under `parent` (a canvas), named "Board". `picture` is a path relative to the
// content folder. The level and its state must outlive the scene (the game manager keeps them).
GameObject& BuildBoardView(Scene& scene, GameObject& parent, LevelData& level,
                           const LevelSaveData& state, const char* picture = "pictures/sunset.png");

}  // namespace quorrel
