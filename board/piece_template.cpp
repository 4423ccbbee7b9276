/*
 * Describes how a piece image object is put together: the image, its shadow and its opacity group
 * on one object, and the outline on a child stretched over it.
 */
#include "board/piece_template.h"

#include "board/piece_outline.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/shadow.h"

namespace quorrel {

ObjectTemplate MakePolygonImageTemplate(const PieceLook& look) {
  // Captures the look by value, as the default argument is a temporary that is gone before the
  // template is used.
  return {"polygon_image", [look](GameObject& object) {
            object.AddComponent<PolygonImage>().raycastTarget = false;
            Shadow& shadow = object.AddComponent<Shadow>();
            shadow.SetEffectColor(look.shadowColor);
            shadow.SetEffectDistance(look.shadowDistance);
            object.AddComponent<CanvasGroup>().blocksRaycasts = false;
            GameObject& outline = object.scene().CreateObject("outline", &object);
            outline.rectTransform().StretchToParent();
            outline.AddComponent<PieceOutline>().SetColor(look.outlineColor);
          }};
}

}  // namespace quorrel
