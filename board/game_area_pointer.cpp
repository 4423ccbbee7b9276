// The board's pointer handling: one pointer at a time lifts a piece, drags it with its ghost
// showing where it would land, and drops it.
#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/ui/shadow.h"
#include "framework/object_pool.h"

namespace quorrel {

void GameArea::OnPointerDown(const PointerEventData& eventData) {
  if (isPointerActive || activeLevelData == nullptr) return;
  if (keyLifted_) PutBackKeyPiece();  // the pointer takes over from the keys
  // Solved: the pieces stay where they are through the celebration.
  if (listener != nullptr && listener->IsBoardLocked()) return;
  isPointerActive = true;
  activePointerId = eventData.pointerId;
  const Vector2 p = eventData.position;
  if (boardContainer != nullptr && RectangleContainsScreenPoint(*boardContainer, p)) {
    TryStartDraggingPolygonOnBoard(p);
  } else if (polygonContainer != nullptr && RectangleContainsScreenPoint(*polygonContainer, p)) {
    TryStartDraggingPolygonInContainer(p);
  }
  if (activePolygonObject == nullptr) return;
  activePolygonObjectGhost = CreatePolygonObject(*activeLevelData, activePolygonObject->index);
  PolygonImage& ghost = *activePolygonObjectGhost->polygonImage;
  ShowImage(ghost, false);
  SetPolygonAlpha(ghost, polygonGhostAlpha);
  SetShadow(ghost, false);
  onPieceLifted.Invoke(activePolygonObject->index);
}

bool GameArea::TryStartDraggingPolygonOnBoard(Vector2 screenPosition) {
  PolygonObject* piece = BoardPieceAt(screenPosition);
  if (piece == nullptr) return false;
  piece->isOnBoard = false;  // it no longer blocks positions while it is dragged
  SetPolygonObjectAsActive(*piece, screenPosition);
  return true;
}

bool GameArea::TryStartDraggingPolygonInContainer(Vector2 screenPosition) {
  PolygonObject* piece = TrayPieceAt(screenPosition);
  if (piece == nullptr) return false;
  SetPolygonObjectAsActive(*piece, screenPosition);
  return true;
}

void GameArea::SetPolygonObjectAsActive(PolygonObject& polygonObject,
                                        Vector2 initialScreenPosition) {
  activePolygonObject = &polygonObject;
  PolygonImage& image = *polygonObject.polygonImage;
  RectTransform& t = image.rectTransform();
  // A piece still sliding back to its slot stops where it is.
  StopMoves(t.gameObject());
  const Vector2 centreBefore = t.TransformPoint(t.rect().center());
  const float scaleBefore = t.lossyScale().y;
  // Lifted out of board and tray into the play area itself, last, so it is drawn above all.
  t.SetParent(&gameObject(), true);
  t.gameObject().SetAsLastSibling();
  t.localScale = {liftedScale, liftedScale};
  SetOutlineWidth(image, t.lossyScale().y);
  SetLiftedLook(image, true);
  grabbedByMouse_ = activePointerId < 0;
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
  if (activePolygonObject == nullptr || activePolygonObject->polygonImage == nullptr) return;
  PolygonImage& image = *activePolygonObject->polygonImage;
  RectTransform& t = image.rectTransform();
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rectTransform(), screenPosition, &local)) return;
  const Vector2 target = local + GrabOffset();
  t.anchoredPosition += target - t.localPosition();
  const Vector2 centreOnScreen = t.TransformPoint(t.rect().center());
  activePolygonCenter = boardContainer->InverseTransformPoint(centreOnScreen);
}

void GameArea::OnDrag(const PointerEventData& eventData) {
  if (!isPointerActive || eventData.pointerId != activePointerId || activePolygonObject == nullptr)
    return;
  UpdateActivePolygonObjectPosition(eventData.position);
  if (activePolygonObjectGhost == nullptr) return;
  PolygonImage& ghost = *activePolygonObjectGhost->polygonImage;
  Vector2 gridPosition;
  if (TryGetValidGridPosition(gridPosition)) {
    ShowImage(ghost, true);
    MovePolygonToBoard(*activePolygonObjectGhost, gridPosition, false);
  } else {
    ShowImage(ghost, false);
  }
}

void GameArea::OnPointerUp(const PointerEventData& eventData) {
  if (!isPointerActive || eventData.pointerId != activePointerId) return;
  PolygonObject* piece = activePolygonObject;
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
  isPointerActive = false;
  activePolygonObject = nullptr;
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
  if (activePolygonObjectGhost == nullptr) return;
  if (activePolygonObjectGhost->polygonImage != nullptr) {
    ObjectPool::ReturnObjectToPool(activePolygonObjectGhost->polygonImage->gameObject());
  }
  activePolygonObjectGhost.reset();
}

void GameArea::ReportPlaced(std::int32_t polygonIndex, Vector2 gridPosition) {
  const bool wasLocked = listener != nullptr && listener->IsBoardLocked();
  if (listener != nullptr) listener->PolygonPlacedOnBoard(polygonIndex, gridPosition);
  onPieceDropped.Invoke(polygonIndex, true);
  // The level locks the board the moment this drop solves it.
  if (!wasLocked && listener != nullptr && listener->IsBoardLocked()) onSolved.Invoke();
}

void GameArea::ReportRemoved(std::int32_t polygonIndex) {
  if (listener != nullptr) listener->PolygonRemovedFromBoard(polygonIndex);
  onPieceDropped.Invoke(polygonIndex, false);
}

}  // namespace quorrel
