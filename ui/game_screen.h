#pragma once
// The game screen: the board, an undo, a reset and a hint button showing the hints left. It sets
// the board up for every level the game manager starts, after every reset and every undo. Keys
// go to the board first (Tab lifts a piece, the arrows move it, Return drops it); Ctrl+Z undoes.

#include <string>

#include "game/event_manager.h"
#include "ui/screen.h"

namespace quorrel {

class Button;
class GameArea;
class GameManager;
class Text;
struct KeyPress;
class Toast;

// What a hint press says when every piece is in place or hinted already.
inline constexpr const char* kNothingLeftToHintText = "Every piece is in place or already hinted";
// And when it has pieces left to show but no hints.
inline constexpr const char* kNoHintsLeftText = "No hints left";

class GameScreen : public Screen {
 public:
  GameArea* gameArea = nullptr;
  Button* undoButton = nullptr;
  Button* resetButton = nullptr;
  Button* hintButton = nullptr;
  Text* hintsLeftText = nullptr;  // the badge on the hint button
  Toast* notice = nullptr;        // a short line over the board's foot: what a press could not do

  // Once, when the screen is set up: the board's Initialize, the buttons, and "LevelStarted".
  void Initialize() override;
  void OnLevelStarted(const std::string& eventId, const EventData& data);
  // The game manager's active level on the board, when it has one and its saved state.
  void SetupGameArea();
  void OnResetClicked();
  void OnHintClicked();
  // Takes back the last placement or removal and shows the board as it then stands.
  void OnUndoClicked();
  // The game manager writes the hints left into the badge from now on; shows the count now.
  void ShowHintsLeftFrom(GameManager& gameManager);

  void OnDestroy() override;

  // Keys while the screen has them (game_screen_keys.cpp): Ctrl+Z (a controller's X) undoes,
  // the rest go to the board; true when used.
  bool OnKey(const KeyPress& key);
  // Undo can be pressed only while there is a move to take back.
  void Update() override;
  // A piece lifted by keys goes back to the tray when the player leaves the board.
  void OnHiding() override;

 private:
  void ListenToKeys();
  // Undo while there is something to take back, Reset and Hint while the board is not locked.
  void ShowWhatCanBePressed();
  EventHandlerId levelStartedHandler_ = 0;
  bool initialized_ = false;
};

}  // namespace quorrel
