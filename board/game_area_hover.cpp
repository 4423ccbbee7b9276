// What the mouse is over on the board: the piece a press would lift, and the cursor.
#include <limits>

#include "board/game_area.h"
#include "board/piece_outline.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/ui/ui_system.h"
#include "widgets/ui_animation.h"

namespace quorrel {

PolygonObject* GameArea::BoardPieceAt(Vector2 screenPosition) const {
  Vector2 local;
  if (boardContainer == nullptr || polygonScale <= 0 ||
      !ScreenPointToLocalPointInRectangle(*boardContainer, screenPosition, &local)) {
    return nullptr;
  }
  const Vector2 q{(local.x + boardSide / 2) / polygonScale,
                  (local.y + boardSide / 2) / polygonScale};
  return GetSelectedPolygonOnBoard(q);
}

PolygonObject* GameArea::TrayPieceAt(Vector2 screenPosition) const {
  Vector2 local;
  if (polygonContainer == nullptr ||
      !ScreenPointToLocalPointInRectangle(*polygonContainer, screenPosition, &local)) {
    return nullptr;
  }
  const Rect tray = polygonContainer->rect();
  const Vector2 fromTopLeft{local.x - tray.xMin(), local.y - tray.yMax()};
  PolygonObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& piece : polygonObjects) {
    if (piece->polygonContainerMarker == nullptr) continue;
    const Vector2 centre =
        piece->polygonContainerMarker->localPosition() - Vector2{tray.xMin(), tray.yMax()};
    const float distance = (centre - fromTopLeft).Magnitude();
    if (distance < best) {  // strictly nearer: on a tie the lower index stays
      best = distance;
      nearest = piece.get();
    }
  }
  return nearest == nullptr || nearest->isOnBoard ? nullptr : nearest;
}

PolygonObject* GameArea::LiftablePieceAt(Vector2 screenPosition) const {
  if (activeLevelData == nullptr || (listener != nullptr && listener->IsBoardLocked()))
    return nullptr;
  if (boardContainer != nullptr && RectangleContainsScreenPoint(*boardContainer, screenPosition))
    return BoardPieceAt(screenPosition);
  if (polygonContainer != nullptr &&
      RectangleContainsScreenPoint(*polygonContainer, screenPosition))
    return TrayPieceAt(screenPosition);
  return nullptr;
}

CursorShape GameArea::CursorAt(Vector2 screenPosition) const {
  if (activePolygonObject != nullptr) return CursorShape::Hand;
  return LiftablePieceAt(screenPosition) != nullptr ? CursorShape::Hand : CursorShape::Arrow;
}

void GameArea::Update() {
  UpdateKeyPiece();
  PolygonObject* wanted = nullptr;
  const UISystem* ui = UISystem::TryGet();
  if (!isPointerActive && ui != nullptr && ui->events().IsHovering(gameObject())) {
    if (const std::optional<Vector2> mouse = ui->events().mousePosition())
      wanted = LiftablePieceAt(*mouse);
  }
  const std::int32_t index = wanted != nullptr ? wanted->index : -1;
  if (index == hoveredPiece_) return;
  ClearHover();
  if (wanted == nullptr) return;
  hoveredPiece_ = index;
  SetHoverLook(*wanted, true);
}

void GameArea::ClearHover() {
  if (hoveredPiece_ < 0) return;
  for (const auto& piece : polygonObjects) {
    if (piece->index == hoveredPiece_) SetHoverLook(*piece, false);
  }
  hoveredPiece_ = -1;
}

void GameArea::SetHoverLook(PolygonObject& piece, bool hovered) {
  if (piece.polygonImage == nullptr) return;
  PieceOutline* outline =
      piece.polygonImage->gameObject().GetComponentInChildren<PieceOutline>(true);
  if (outline == nullptr) return;
  const Color now = outline->color();
  if (!restOutlineKnown_) {
    restOutlineColor_ = now;
    restOutlineKnown_ = true;
  }
  // The colour changes, the opacity (a ghost's, a hint's) stays.
  const Color wanted = hovered ? hoverOutlineColor : restOutlineColor_;
  outline->SetColor({wanted.r, wanted.g, wanted.b, now.a});
  // In its slot it also grows a little, as if about to lift; a piece sliding back keeps its
  // slide, and a held or placed one its own size.
  RectTransform& t = piece.polygonImage->rectTransform();
  const bool inSlot = !piece.isOnBoard && &piece != activePolygonObject &&
                      piece.polygonContainerMarker != nullptr &&
                      t.gameObject().parent() == &piece.polygonContainerMarker->gameObject();
  const UIAnimation* slide = UIAnimation::GetAnimation(t.gameObject(), UIAnimation::Type::ScaleX);
  if (!inSlot || (slide != nullptr && slide->isPlaying)) return;
  const float base = polygonsFitCell ? 1.0f : polygonContainerScale;
  const float scale = base * (hovered ? kHoverGrow : 1.0f);
  t.localScale = {scale, scale};
}

}  // namespace quorrel
