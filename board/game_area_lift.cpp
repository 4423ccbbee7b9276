// How a held piece looks and where it rides under the pointer.
#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/ui/shadow.h"

namespace quorrel {

// Captures the shadow's resting colour and distance on the first call that finds a Shadow, before
// the lifted values overwrite them. The capture happens once per GameArea, so a piece put down
// later gets these same values back, whichever piece they were read from.
void GameArea::SetLiftedLook(PolygonImage& polygonImage, bool lifted) {
  Shadow* shadow = polygonImage.gameObject().GetComponent<Shadow>();
  if (shadow == nullptr) return;
  if (!restShadowKnown_ && !lifted) {
    restShadowColor_ = shadow->effectColor();
    restShadowDistance_ = shadow->effectDistance();
    restShadowKnown_ = true;
  }
  if (lifted) {
    if (!restShadowKnown_) {
      restShadowColor_ = shadow->effectColor();
      restShadowDistance_ = shadow->effectDistance();
      restShadowKnown_ = true;
    }
    shadow->SetEffectColor(settings_.liftedShadowColor);
    shadow->SetEffectDistance(settings_.liftedShadowDistance);
    shadow->SetSecondLayer(settings_.liftedSoftShadowColor, settings_.liftedSoftShadowDistance);
    shadow->SetEnabled(true);
    return;
  }
  // Going back to rest also clears the second layer, which is set only for the lifted look.
  shadow->SetEffectColor(restShadowColor_);
  shadow->SetEffectDistance(restShadowDistance_);
  shadow->SetSecondLayer(Color::Clear(), {});
}

Vector2 GameArea::GrabOffset() const {
  if (grabbedByMouse_) return mouseGrabOffset_;
  const PolygonObject* held = pieces_.activePolygonObject();
  if (held == nullptr || held->polygonImage == nullptr) return {};
  const RectTransform& t = held->polygonImage->rectTransform();
  // Without a mouse the piece rides half its scaled height above the pointer: a height of 200 at
  // scale 1.5 gives 150.
  return {0, t.sizeDelta.y * t.localScale.y / 2};
}

}  // namespace quorrel
