/*
 * Drives a notice from a single elapsed time. Create builds the pill, label and canvas group and
 * leaves the object inactive; Show sets the time to zero and activates it; Update then derives the
 * opacity from the time and deactivates the object at the end. Create has to come first, since the
 * other methods use the label and group it stores.
 */
#include "widgets/toast.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/text.h"

namespace quorrel {

namespace {

constexpr float kTotalSeconds =
    Toast::kFadeInSeconds + Toast::kHoldSeconds + Toast::kFadeOutSeconds;

}  // namespace

Toast& Toast::Create(GameObject& object, Color background, Color textColor, float fontSize) {
  RoundedRect& pill = object.AddComponent<RoundedRect>();
  pill.SetRadius(RoundedRect::kPill);
  pill.SetColor(background);
  pill.SetShadow(true);
  pill.raycastTarget = false;
  GameObject& labelObject = object.scene().CreateObject("label", &object);
  labelObject.rectTransform().StretchToParent();
  Text& label = labelObject.AddComponent<Text>();
  label.SetFontSize(fontSize);
  label.SetColor(textColor);
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.raycastTarget = false;
  Toast& toast = object.AddComponent<Toast>();
  toast.group_ = &object.AddComponent<CanvasGroup>();
  toast.group_->alpha = 0;
  toast.group_->blocksRaycasts = false;
  toast.group_->interactable = false;
  toast.label_ = &label;
  // Starts at the end of the run, so showing() is false until the first Show.
  toast.elapsed_ = kTotalSeconds;
  object.SetActive(false);
  return toast;
}

void Toast::Show(const std::string& text) {
  label_->SetText(text);
  elapsed_ = 0;
  group_->alpha = 0;
  gameObject().SetActive(true);
}

bool Toast::showing() const {
  return gameObject().activeSelf() && elapsed_ < kTotalSeconds;
}

const std::string& Toast::text() const {
  return label_->text();
}

void Toast::Update() {
  Engine& engine = Engine::Get();
  // Unscaled time lets the notice run out even while the game's time scale is zero.
  elapsed_ += engine.clock().unscaledDeltaTime();
  // Asks for the next frame at once, so the fade moves on without other activity.
  engine.WakeWithin(0);
  if (elapsed_ >= kTotalSeconds) {
    group_->alpha = 0;
    gameObject().SetActive(false);
    return;
  }
  // Ease out on the way in, plain on the way out.
  if (elapsed_ < kFadeInSeconds) {
    const float t = elapsed_ / kFadeInSeconds;
    // Halfway through the fade-in the opacity is already 1 - 0.5 * 0.5 = 0.75.
    group_->alpha = 1 - (1 - t) * (1 - t);
  } else if (elapsed_ < kFadeInSeconds + kHoldSeconds) {
    group_->alpha = 1;
  } else {
    // At 2.35 of 2.5 seconds, 0.15 / 0.3 gives half opacity.
    group_->alpha = std::max(0.0f, (kTotalSeconds - elapsed_) / kFadeOutSeconds);
  }
}

}  // namespace quorrel
