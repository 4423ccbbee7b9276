/*
 * Shows a fraction by moving the right anchor of a fill inside a pill track. Create builds both
 * parts and starts at zero; SetProgress does the rest.
 */
#include "widgets/progress_bar.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/rounded_rect.h"

namespace quorrel {

ProgressBar& ProgressBar::Create(GameObject& object, Color track, Color fill) {
  ProgressBar& bar = object.AddComponent<ProgressBar>();
  bar.track_ = &object.AddComponent<RoundedRect>();
  bar.track_->SetRadius(RoundedRect::kPill);
  bar.track_->SetColor(track);
  bar.track_->raycastTarget = false;
  GameObject& fillObject = object.scene().CreateObject("fill", &object);
  RectTransform& t = fillObject.rectTransform();
  t.anchorMin = {0, 0};
  t.anchorMax = {0, 1};
  t.pivot = {0, 0.5f};
  // With no size of its own, the fill is exactly as wide as its anchors are apart.
  t.sizeDelta = {0, 0};
  bar.fill_ = &fillObject.AddComponent<RoundedRect>();
  bar.fill_->SetRadius(RoundedRect::kPill);
  bar.fill_->SetColor(fill);
  bar.fill_->raycastTarget = false;
  bar.SetProgress(0);
  return bar;
}

void ProgressBar::SetProgress(float fraction) {
  progress_ = std::clamp(fraction, 0.0f, 1.0f);
  // The value is kept even when there is no fill to show it.
  if (fill_ == nullptr) return;
  RectTransform& t = fill_->rectTransform();
  // On a track 200 wide, 0.25 gives a fill of 50, and it follows a later resize of the track.
  t.anchorMax = {progress_, 1};
  fill_->gameObject().SetActive(progress_ > 0);
}

}  // namespace quorrel
