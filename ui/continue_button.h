#pragma once
// "Continue" on the home screen: the level last played, opened in one press with its pack's level
// list behind it (Back leads there, then to the bundles). Shown only while that level is in the
// catalogue and open; the home screen's round buttons move down to make room for it.

#include <string>

#include "engine/component.h"

namespace quorrel {

class BundleScreen;
class Button;
class GameObject;
class RectTransform;
class Text;

class ContinueButton : public Behaviour {
 public:
  Button* button = nullptr;
  Text* caption = nullptr;               // "Pack name, level n"
  BundleScreen* bundleScreen = nullptr;  // shows the level's bundle when the player goes back
  RectTransform* homeButtons = nullptr;  // the row under it, moved as it shows or hides
  float homeButtonsY = 0;                // the row's place without Continue
  float homeButtonsYWithContinue = 0;    // and with it

  void Start() override;
  // Shows or hides the button for the level last played as things stand now.
  void Refresh();
  // Opens the level last played; nothing when there is none.
  void Continue();
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
  bool listening_ = false;
};

// Builds the button and its caption on the home screen `home`, under Play at `y`.
ContinueButton& AddContinueButton(GameObject& home, float y, RectTransform* homeButtons,
                                  BundleScreen* bundleScreen);

}  // namespace quorrel
