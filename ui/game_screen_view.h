#pragma once
// Builds the game screen's objects: the board and the tray filling the width below the top bar's
// place (side by side in a wide window), and under them the undo, reset and hint buttons (the hint
// with its badge). The board's scene values come from the "board" section of game.json.

#include <string>
#include <vector>

#include "platform/json.h"

namespace quorrel {

class Button;
class GameObject;
class GameScreen;
class Scene;

struct GameScreenSettings {
  std::vector<std::string> pictures{"pictures/sunset.png", "pictures/ocean.png",
                                    "pictures/meadow.png", "pictures/candy.png",
                                    "pictures/aurora.png", "pictures/mosaic.png"};
  float ghostAlpha = 0.45f;
  float hintMinAlpha = 0.2f;
  float hintMaxAlpha = 0.75f;
  float hintDuration = 1;  // seconds, each way
  int polygonsInRow = 5;
};

// Reads the "board" section ({"pictures": [...], "ghost_alpha", "hint_min_alpha",
// "hint_max_alpha", "hint_duration", "polygons_in_row"}); members left out keep their defaults.
GameScreenSettings ReadGameScreenSettings(const JsonNode& board);

// The screen's root is stretched over `parent`; the screen is initialised and ready for
// "LevelStarted".
GameScreen& BuildGameScreen(Scene& scene, GameObject& parent,
                            const GameScreenSettings& settings = {});

// The round Undo button, left of Reset on its line (it follows Reset's place when built).
Button& AddUndoButton(Button& resetButton);

}  // namespace quorrel
