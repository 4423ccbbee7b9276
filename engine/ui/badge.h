#pragma once
// A small pill with a short text (a count, a price): it widens to fit its text and never gets
// narrower than it is tall.

#include <string>

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class RoundedRect;
class Text;

class Badge : public Behaviour {
 public:
  // Makes the pill and its label on `object`; `height` is the pill's height.
  static Badge& Create(GameObject& object, float height, Color fill, Color textColor);

  void SetText(std::string text);
  const std::string& text() const;
  RoundedRect* pill() const { return pill_; }
  Text* label() const { return label_; }

 private:
  void Fit();
  RoundedRect* pill_ = nullptr;
  Text* label_ = nullptr;
  float height_ = 0;
};

}  // namespace quorrel
