// The game screen's undo and its keys: the board takes the keys first, Ctrl+Z takes back the
// last move, and the Undo button can be pressed only while there is one.
#include "board/game_area.h"
#include "engine/engine.h"
#include "engine/ui/focus.h"
#include "engine/ui/selectable.h"
#include "game/game_manager.h"
#include "ui/game_screen.h"
#include "ui/game_screen_view.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {

GameManager* Manager() {
  return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

constexpr float kUndoDiameter = 64;
constexpr float kUndoGap = 16;

}  // namespace

Button& AddUndoButton(Button& resetButton) {
  // A round button left of Reset, on the same line.
  RectTransform& reset = resetButton.rectTransform();
  GameObject& parent = *resetButton.gameObject().parent();
  Button& undo = kit::RoundButton(parent, "undo_button", Icon::Undo, {0, 0}, kUndoDiameter);
  RectTransform& t = undo.rectTransform();
  t.anchorMin = reset.anchorMin;
  t.anchorMax = reset.anchorMax;
  t.anchoredPosition =
      reset.anchoredPosition - Vector2{reset.sizeDelta.x / 2 + kUndoGap + kUndoDiameter / 2, 0};
  undo.SetInteractable(false);  // nothing to take back yet
  return undo;
}

void GameScreen::ListenToKeys() {
  FocusScope& keys = Focus();
  // The first keys are the board's: the ring shows at the first arrow or Tab that the board
  // does not take.
  keys.startsEmpty = true;
  keys.keyHandler = [this](const KeyPress& key) { return OnKey(key); };
  keys.holdsKeys = [this] { return gameArea != nullptr && gameArea->HoldsKeyPiece(); };
}

bool GameScreen::OnKey(const KeyPress& key) {
  if (key.ctrl && (key.name == "Z" || key.name == "z")) {
    // A lifted piece is put down or back first.
    if (gameArea == nullptr || !gameArea->HoldsKeyPiece()) OnUndoClicked();
    return true;
  }
  return gameArea != nullptr && gameArea->OnKey(key);
}

void GameScreen::OnUndoClicked() {
  GameManager* manager = Manager();
  if (manager == nullptr || !manager->Undo()) return;
  SetupGameArea();
  ShowWhatCanBePressed();
}

void GameScreen::Update() {
  ShowWhatCanBePressed();
}

void GameScreen::ShowWhatCanBePressed() {
  GameManager* manager = Manager();
  const bool can = manager != nullptr && manager->Session().CanUndo();
  if (undoButton != nullptr && undoButton->interactable() != can) undoButton->SetInteractable(can);
  // A solved board is locked: Reset and Hint say so by looking it, not only by doing nothing.
  const bool locked = manager != nullptr && manager->Session().IsSolved();
  for (Button* button : {resetButton, hintButton}) {
    if (button != nullptr && button->interactable() == locked) button->SetInteractable(!locked);
  }
}

void GameScreen::OnHiding() {
  if (gameArea != nullptr) gameArea->PutBackKeyPiece();
}

}  // namespace quorrel
