#pragma once
// A short notice that fades in near the bottom of the screen, stays a moment and fades out
// ("Link copied"). It never takes the pointer. Showing it again while it is up restarts it with
// the new text.

#include <string>

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class CanvasGroup;
class GameObject;
class Text;

class Toast : public Behaviour {
 public:
  static constexpr float kFadeInSeconds = 0.2f;
  static constexpr float kHoldSeconds = 2.0f;
  static constexpr float kFadeOutSeconds = 0.3f;

  // Makes the pill (in `background`) with its label on `object`, hidden.
  static Toast& Create(GameObject& object, Color background, Color textColor, float fontSize);

  void Show(const std::string& text);
  bool showing() const;
  const std::string& text() const;

  void Update() override;

 private:
  CanvasGroup* group_ = nullptr;
  Text* label_ = nullptr;
  float elapsed_ = 0;
};

}  // namespace quorrel
