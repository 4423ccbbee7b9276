#pragma once
// The layout record every object carries: anchors and pivot in the parent's rectangle,
// position and size relative to the anchors, local scale and rotation. The UI toolkit computes
// the laid-out rectangle and point conversions from these values.

#include "engine/math.h"

namespace quorrel {

class GameObject;

class RectTransform {
 public:
  explicit RectTransform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector2 localScale{1, 1};
  float localRotation = 0;  // degrees, counter-clockwise

 private:
  GameObject* owner_;
};

}  // namespace quorrel
