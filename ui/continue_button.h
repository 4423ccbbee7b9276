#pragma once
// "Continue" on the home screen: the level last played, opened in one press with its pack's level
// list behind it (Back leads there, then to the bundles). Shown only while that level is in the
// catalogue and open; Play then shares its row with it, each taking half.

#include <string>

#include "engine/component.h"
#include "platform/math.h"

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
  RectTransform* play = nullptr;         // the Play button beside it
  Vector2 playPosition;                  // Play's place and size alone in its row
  Vector2 playSize;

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

// Builds the button and its caption on the home screen `home`, in Play's row.
ContinueButton& AddContinueButton(GameObject& home, RectTransform& play,
                                  BundleScreen* bundleScreen);

}  // namespace quorrel
