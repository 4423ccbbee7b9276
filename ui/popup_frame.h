#pragma once
// The popup card every popup and panel is built on: a full-screen object with a dimming layer
// (which also keeps the pointer off the screen below) under a centred card that zooms in.

#include <string>

#include "engine/game_object.h"
#include "ui/popup.h"

namespace quorrel {

class Button;
class Selectable;
class Text;

namespace build {

inline constexpr float kCardWidth = 600;

struct PopupFrame {
  GameObject* root = nullptr;
  GameObject* card = nullptr;
  Text* title = nullptr;
};

PopupFrame Frame(GameObject& layer, const std::string& name, float cardHeight,
                 const std::string& title);

// The popup component on the frame, zooming its card.
template <typename T>
T& Attach(PopupFrame& frame) {
  T& popup = frame.root->template AddComponent<T>();
  popup.animContainer = &frame.card->rectTransform();
  popup.animType = Popup::AnimType::Zoom;
  popup.animDuration = 0.3f;
  return popup;
}

// The round close button in the card's upper-right corner.
Button& CloseButton(PopupFrame& frame);
void CloseButton(PopupFrame& frame, Popup& popup);
// Where the keyboard's focus starts on the popup, in order of preference: the first of these
// the player can reach.
void MainButton(PopupFrame& frame, Selectable& control);
// A muted message line in the card, `y` below its top.
Text& Message(GameObject& card, const std::string& text, float y);

}  // namespace build
}  // namespace quorrel
