// What the mouse is over on the board: the piece a press would lift, and the cursor.
#include <limits>

#include "board/game_area.h"
#include "board/piece_outline.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/ui/ui_system.h"
#include "widgets/ui_animation.h"

namespace quorrel {

// Works out which piece a press at a screen point would lift, and gives the piece under the mouse
// its hover look. A point inside the board's rectangle is answered by the board's grid, one inside
// the tray by the nearest slot, and -1 stands for no piece. Update repeats this lookup for the
// mouse and, when the answer differs from hoveredPiece_, restores the old piece before changing
// the new one. The resting outline colour is read from the first piece SetHoverLook handles and
// then used for all of them.
std::int32_t GameArea::BoardPieceAt(Vector2 screenPosition) const {
  Vector2 local;
  if (settings_.boardContainer == nullptr || pieces_.polygonScale() <= 0 ||
      !ScreenPointToLocalPointInRectangle(*settings_.boardContainer, screenPosition, &local)) {
    return -1;
  }
  return pieces_.SelectedAt(pieces_.GridPointAt(local));
}

std::int32_t GameArea::TrayPieceAt(Vector2 screenPosition) const {
  Vector2 local;
  if (settings_.polygonContainer == nullptr ||
      !ScreenPointToLocalPointInRectangle(*settings_.polygonContainer, screenPosition, &local)) {
    return -1;
  }
  const Rect tray = settings_.polygonContainer->rect();
  // The slot centres below get the same shift to the tray's top left corner, so it cancels in the
  // difference; change both or neither.
  const Vector2 fromTopLeft{local.x - tray.xMin(), local.y - tray.yMax()};
  std::int32_t nearest = -1;
  float best = std::numeric_limits<float>::infinity();
  for (std::int32_t i = 0; i < pieces_.count(); ++i) {
    const PolygonObject& piece = pieces_.at(i);
    if (piece.polygonContainerMarker == nullptr) continue;
    const Vector2 centre =
        piece.polygonContainerMarker->localPosition() - Vector2{tray.xMin(), tray.yMax()};
    const float distance = (centre - fromTopLeft).Magnitude();
    if (distance < best) {  // strictly nearer: on a tie the lower index stays
      best = distance;
      nearest = i;
    }
  }
  // The nearest slot decides even if its piece is already on the board. A press on an empty slot
  // then lifts nothing, instead of taking a neighbour's piece.
  return nearest < 0 || pieces_.at(nearest).isOnBoard ? -1 : nearest;
}

const PolygonObject* GameArea::LiftablePieceAt(Vector2 screenPosition) const {
  const std::int32_t i = LiftableIndexAt(screenPosition);
  return i >= 0 ? &pieces_.at(i) : nullptr;
}

// The board is asked first and its answer is final: a point in both rectangles never falls through
// to the tray, even when the board returns -1.
std::int32_t GameArea::LiftableIndexAt(Vector2 screenPosition) const {
  if (pieces_.activeLevelData() == nullptr || (listener_ != nullptr && listener_->IsBoardLocked()))
    return -1;
  if (settings_.boardContainer != nullptr &&
      RectangleContainsScreenPoint(*settings_.boardContainer, screenPosition))
    return BoardPieceAt(screenPosition);
  if (settings_.polygonContainer != nullptr &&
      RectangleContainsScreenPoint(*settings_.polygonContainer, screenPosition))
    return TrayPieceAt(screenPosition);
  return -1;
}

CursorShape GameArea::CursorAt(Vector2 screenPosition) const {
  if (pieces_.activePolygonObject() != nullptr) return CursorShape::Hand;
  return LiftableIndexAt(screenPosition) >= 0 ? CursorShape::Hand : CursorShape::Arrow;
}

void GameArea::Update() {
  // Runs before the lookup, because the back key may return the held piece to its slot in this
  // same frame.
  UpdateKeyPiece();
  PolygonObject* wanted = nullptr;
  const UISystem* ui = UISystem::TryGet();
  // During a press wanted stays null, so the hover look is taken off as a drag begins.
  if (!isPointerActive_ && ui != nullptr && ui->events().IsHovering(gameObject())) {
    if (const std::optional<Vector2> mouse = ui->events().mousePosition()) {
      const std::int32_t i = LiftableIndexAt(*mouse);
      if (i >= 0) wanted = &pieces_.at(i);
    }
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
  // The piece is found again by its index, as no pointer to it is kept between frames.
  for (std::int32_t i = 0; i < pieces_.count(); ++i) {
    if (pieces_.at(i).index == hoveredPiece_) SetHoverLook(pieces_.at(i), false);
  }
  hoveredPiece_ = -1;
}

void GameArea::SetHoverLook(PolygonObject& piece, bool hovered) {
  if (piece.polygonImage == nullptr) return;
  PieceOutline* outline =
      piece.polygonImage->gameObject().GetComponentInChildren<PieceOutline>(true);
  if (outline == nullptr) return;
  const Color now = outline->color();
  // Must be read before the first tint, or the hover colour would be taken for the resting one.
  if (!restOutlineKnown_) {
    restOutlineColor_ = now;
    restOutlineKnown_ = true;
  }
  // The colour changes, the opacity (a ghost's, a hint's) stays.
  const Color wanted = hovered ? settings_.hoverOutlineColor : restOutlineColor_;
  outline->SetColor({wanted.r, wanted.g, wanted.b, now.a});
  // In its slot it also grows a little, as if about to lift; a piece sliding back keeps its
  // slide, and a held or placed one its own size.
  RectTransform& t = piece.polygonImage->rectTransform();
  const bool inSlot = !piece.isOnBoard && &piece != pieces_.activePolygonObject() &&
                      piece.polygonContainerMarker != nullptr &&
                      t.gameObject().parent() == &piece.polygonContainerMarker->gameObject();
  const UIAnimation* slide = UIAnimation::GetAnimation(t.gameObject(), UIAnimation::Type::ScaleX);
  if (!inSlot || (slide != nullptr && slide->isPlaying)) return;
  // The same base scale as in MoveToPolygonMarker, so leaving the piece restores exactly its slot
  // size.
  const float base = settings_.polygonsFitCell ? 1.0f : polygonContainerScale_;
  const float scale = base * (hovered ? kHoverGrow : 1.0f);
  t.localScale = {scale, scale};
}

}  // namespace quorrel
