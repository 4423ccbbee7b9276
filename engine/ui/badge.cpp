/*
 * Builds a pill on the given object with its label on a stretched child. Each new text is measured
 * and the object's width reset, and the label follows through its anchors.
 */
#include "engine/ui/badge.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/text.h"

namespace quorrel {

Badge& Badge::Create(GameObject& object, float height, Color fill, Color textColor) {
  Badge& badge = object.AddComponent<Badge>();
  badge.height_ = height;
  badge.pill_ = &object.AddComponent<RoundedRect>();
  badge.pill_->SetRadius(RoundedRect::kPill);
  badge.pill_->SetColor(fill);
  badge.pill_->raycastTarget = false;
  GameObject& text = object.scene().CreateObject("badge_text", &object);
  text.rectTransform().StretchToParent();
  badge.label_ = &text.AddComponent<Text>();
  badge.label_->SetFont(FontFace::SemiBold);
  badge.label_->SetFontSize(height * 0.62f);
  badge.label_->SetAlignment(TextAnchor::MiddleCenter);
  badge.label_->SetColor(textColor);
  object.rectTransform().sizeDelta = {height, height};
  return badge;
}

const std::string& Badge::text() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kEmpty;
  return label_ != nullptr ? label_->text() : kEmpty;
}

void Badge::SetText(std::string text) {
  if (label_ == nullptr) return;
  label_->SetText(std::move(text));
  Fit();
}

void Badge::Fit() {
  const float padding = height_ * 0.6f;
  // At height 40 the padding is 24: a label 10 wide keeps the width at 40, and one 50 wide gives
  // 74.
  const float width = std::max(height_, label_->PreferredSize().x + padding);
  rectTransform().SetSizeWithCurrentAnchors(0, width);
}

}  // namespace quorrel
