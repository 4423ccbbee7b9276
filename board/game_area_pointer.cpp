// The board's pointer handling: one pointer at a time lifts a piece, drags it with its ghost
// showing where it would land, and drops it.
#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/ui/shadow.h"
#include "framework/object_pool.h"

namespace quorrel {

void GameArea::OnPointerDown(const PointerEventData& eventData) {
  if (isPointerActive_ || pieces_.activeLevelData() == nullptr) return;
  if (keyLifted_) PutBackKeyPiece();  // the pointer takes over from the keys
  // Solved: the pieces stay where they are through the celebration.
  if (listener_ != nullptr && listener_->IsBoardLocked()) return;
  isPointerActive_ = true;
  activePointerId_ = eventData.pointerId;
  const Vector2 p = eventData.position;
  if (settings_.boardContainer != nullptr &&
      RectangleContainsScreenPoint(*settings_.boardContainer, p)) {
    TryStartDraggingPolygonOnBoard(p);
  } else if (settings_.polygonContainer != nullptr &&
             RectangleContainsScreenPoint(*settings_.polygonContainer, p)) {
    TryStartDraggingPolygonInContainer(p);
  }
  const PolygonObject* held = pieces_.activePolygonObject();
  if (held == nullptr) return;
  activePolygonObjectGhost_ = CreatePolygonObject(*pieces_.activeLevelData(), held->index);
  PolygonImage& ghost = *activePolygonObjectGhost_->polygonImage;
  ShowImage(ghost, false);
  SetPolygonAlpha(ghost, settings_.polygonGhostAlpha);
  SetShadow(ghost, false);
  onPieceLifted.Invoke(held->index);
}

bool GameArea::TryStartDraggingPolygonOnBoard(Vector2 screenPosition) {
  const std::int32_t i = BoardPieceAt(screenPosition);
  if (i < 0) return false;
  PolygonObject& piece = pieces_.at(i);
  piece.isOnBoard = false;  // it no longer blocks positions while it is dragged
  SetPolygonObjectAsActive(piece, screenPosition);
  return true;
}

bool GameArea::TryStartDraggingPolygonInContainer(Vector2 screenPosition) {
  const std::int32_t i = TrayPieceAt(screenPosition);
  if (i < 0) return false;
  SetPolygonObjectAsActive(pieces_.at(i), screenPosition);
  return true;
}

void GameArea::SetPolygonObjectAsActive(PolygonObject& polygonObject,
                                        Vector2 initialScreenPosition) {
  pieces_.Hold(polygonObject);
  PolygonImage& image = *polygonObject.polygonImage;
  RectTransform& t = image.rectTransform();
  // A piece still sliding back to its slot stops where it is.
  StopMoves(t.gameObject());
  const Vector2 centreBefore = t.TransformPoint(t.rect().center());
  const float scaleBefore = t.lossyScale().y;
  // Lifted out of board and tray into the play area itself, last, so it is drawn above all.
  t.SetParent(&gameObject(), true);
  t.gameObject().SetAsLastSibling();
  t.localScale = {settings_.liftedScale, settings_.liftedScale};
  SetOutlineWidth(image, t.lossyScale().y);
  SetLiftedLook(image, true);
  grabbedByMouse_ = activePointerId_ < 0;
  mouseGrabOffset_ = {};
  Vector2 pointer;
  if (grabbedByMouse_ && scaleBefore > 0 &&
      ScreenPointToLocalPointInRectangle(rectTransform(), initialScreenPosition, &pointer)) {
    // The grabbed point of the piece, grown from its tray size to its lifted one, stays put.
    const Vector2 centre = rectTransform().InverseTransformPoint(centreBefore);
    mouseGrabOffset_ = (centre - pointer) * (t.lossyScale().y / scaleBefore);
  }
  UpdateActivePolygonObjectPosition(initialScreenPosition);
}

void GameArea::UpdateActivePolygonObjectPosition(Vector2 screenPosition) {
  const PolygonObject* held = pieces_.activePolygonObject();
  if (held == nullptr || held->polygonImage == nullptr) return;
  PolygonImage& image = *held->polygonImage;
  RectTransform& t = image.rectTransform();
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rectTransform(), screenPosition, &local)) return;
  const Vector2 target = local + GrabOffset();
  t.anchoredPosition += target - t.localPosition();
  const Vector2 centreOnScreen = t.TransformPoint(t.rect().center());
  pieces_.MoveHeldCentre(settings_.boardContainer->InverseTransformPoint(centreOnScreen));
}

void GameArea::OnDrag(const PointerEventData& eventData) {
  if (!isPointerActive_ || eventData.pointerId != activePointerId_ ||
      pieces_.activePolygonObject() == nullptr)
    return;
  UpdateActivePolygonObjectPosition(eventData.position);
  if (activePolygonObjectGhost_ == nullptr) return;
  PolygonImage& ghost = *activePolygonObjectGhost_->polygonImage;
  Vector2 gridPosition;
  if (TryGetValidGridPosition(gridPosition)) {
    ShowImage(ghost, true);
    MovePolygonToBoard(*activePolygonObjectGhost_, gridPosition, false);
  } else {
    ShowImage(ghost, false);
  }
}

void GameArea::OnPointerUp(const PointerEventData& eventData) {
  if (!isPointerActive_ || eventData.pointerId != activePointerId_) return;
  PolygonObject* piece = pieces_.activePolygonObject();
  bool placed = false;
  Vector2 gridPosition;
  if (piece != nullptr) {
    // Judged from where the piece was last put, not from the release point.
    placed = TryGetValidGridPosition(gridPosition);
    if (placed) {
      MovePolygonToBoard(*piece, gridPosition, false);
    } else {
      MoveToPolygonMarker(*piece, true);
    }
    ReleaseGhost();
  }
  isPointerActive_ = false;
  pieces_.LetGo();
  // Reported last, with the board settled, so a listener that sets the level up again finds
  // nothing half done.
  if (piece == nullptr) return;
  if (placed) {
    ReportPlaced(piece->index, gridPosition);
  } else {
    ReportRemoved(piece->index);
  }
}

void GameArea::ReleaseGhost() {
  if (activePolygonObjectGhost_ == nullptr) return;
  if (activePolygonObjectGhost_->polygonImage != nullptr) {
    ObjectPool::ReturnObjectToPool(activePolygonObjectGhost_->polygonImage->gameObject());
  }
  activePolygonObjectGhost_.reset();
}

void GameArea::ReportPlaced(std::int32_t polygonIndex, Vector2 gridPosition) {
  const bool wasLocked = listener_ != nullptr && listener_->IsBoardLocked();
  if (listener_ != nullptr) listener_->PolygonPlacedOnBoard(polygonIndex, gridPosition);
  onPieceDropped.Invoke(polygonIndex, true);
  // The level locks the board the moment this drop solves it.
  if (!wasLocked && listener_ != nullptr && listener_->IsBoardLocked()) onSolved.Invoke();
}

void GameArea::ReportRemoved(std::int32_t polygonIndex) {
  if (listener_ != nullptr) listener_->PolygonRemovedFromBoard(polygonIndex);
  onPieceDropped.Invoke(polygonIndex, false);
}

}  // namespace quorrel
