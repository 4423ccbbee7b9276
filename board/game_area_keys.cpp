// Play by keys: a piece lifted from the tray onto the board, moved a cell at a time over its
// ghost, and dropped by the same rules as a drag.
#include <algorithm>

#include "board/game_area.h"
#include "board/polygon_image.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "framework/object_pool.h"

namespace quorrel {

namespace {

// Units the lifted piece rides above the cells it would land on, so the ghost shows below it.
constexpr float kKeyLiftHeight = 20;

// The lifted piece over a place it cannot be dropped on fades to this, so the player sees the
// refusal before pressing Return (its ghost under it is hidden then).
constexpr float kRefusedPlaceAlpha = 0.55f;

void SetLiftedAlpha(PolygonImage& image, float alpha) {
  if (CanvasGroup* group = image.gameObject().GetComponent<CanvasGroup>()) group->alpha = alpha;
}

bool IsDropKey(const KeyPress& key) {
  return key.name == "Return" || key.name == "Space" || key.name == "Keypad Enter";
}

}  // namespace

bool GameArea::OnKey(const KeyPress& key) {
  if (key.ctrl) return false;
  if (key.name == "Tab") return LiftNextForKeys(key.shift);
  if (!keyLifted_ || activePolygonObject == nullptr) return false;
  if (key.name == "Left") {
    MoveKeyPiece({-1, 0});
  } else if (key.name == "Right") {
    MoveKeyPiece({1, 0});
  } else if (key.name == "Up") {
    MoveKeyPiece({0, 1});
  } else if (key.name == "Down") {
    MoveKeyPiece({0, -1});
  } else if (IsDropKey(key)) {
    DropKeyPiece();
  } else {
    return false;
  }
  return true;
}

bool GameArea::LiftNextForKeys(bool backwards) {
  if (activeLevelData == nullptr || isPointerActive || polygonObjects.empty()) return false;
  if (listener != nullptr && listener->IsBoardLocked()) return false;
  const auto n = static_cast<int>(polygonObjects.size());
  const int current =
      keyLifted_ && activePolygonObject != nullptr ? activePolygonObject->index : -1;
  const int start = current >= 0 ? current : (backwards ? 0 : n - 1);
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (backwards ? -step : step)) % n + n) % n;
    PolygonObject& piece = *polygonObjects[static_cast<std::size_t>(i)];
    if (piece.isOnBoard || i == current) continue;
    if (keyLifted_) PutBackKeyPiece();
    LiftForKeys(piece);
    return true;
  }
  return keyLifted_;  // the only piece left in the tray is the one lifted
}

void GameArea::LiftForKeys(PolygonObject& piece) {
  if (piece.polygonImage == nullptr || activeLevelData == nullptr) return;
  activePolygonObject = &piece;
  keyLifted_ = true;
  keyGrid_ = {0, 0};
  PolygonImage& image = *piece.polygonImage;
  RectTransform& t = image.rectTransform();
  StopMoves(t.gameObject());  // a piece still sliding back to its slot
  // Lifted out of the tray into the play area itself, last, so it is drawn above all, with the
  // look of a piece held by the pointer.
  t.SetParent(&gameObject(), true);
  t.gameObject().SetAsLastSibling();
  t.localScale = {liftedScale, liftedScale};
  SetOutlineWidth(image, t.lossyScale().y);
  SetLiftedLook(image, true);
  activePolygonObjectGhost = CreatePolygonObject(*activeLevelData, piece.index);
  PolygonImage& ghost = *activePolygonObjectGhost->polygonImage;
  ShowImage(ghost, false);
  SetPolygonAlpha(ghost, polygonGhostAlpha);
  SetShadow(ghost, false);
  // Escape is the board's while it holds the piece, not the screen's back.
  Engine::Get().input().TakeBackKey(this);
  PlaceKeyPiece();
  onPieceLifted.Invoke(piece.index);
}

void GameArea::MoveKeyPiece(Vector2 step) {
  const std::vector<PolygonData>* polygons = PlayablePolygons();
  const PolygonData* data =
      polygons != nullptr ? PolygonFor(*polygons, *activePolygonObject) : nullptr;
  if (data == nullptr) return;
  // The whole piece stays on the board.
  const auto grid = static_cast<float>(activeLevelData->GridSize());
  const Vector2 size = data->gridBounds.size();
  keyGrid_.x = std::clamp(keyGrid_.x + step.x, 0.0f, std::max(0.0f, grid - size.x));
  keyGrid_.y = std::clamp(keyGrid_.y + step.y, 0.0f, std::max(0.0f, grid - size.y));
  PlaceKeyPiece();
}

void GameArea::PlaceKeyPiece() {
  if (activePolygonObject == nullptr || activePolygonObject->polygonImage == nullptr) return;
  PolygonImage& image = *activePolygonObject->polygonImage;
  RectTransform& t = image.rectTransform();
  // Where its centre lies when its lower-left corner is at keyGrid_, in the board's frame.
  const Vector2 size = t.sizeDelta;
  activePolygonCenter = {keyGrid_.x * polygonScale + size.x / 2 - boardSide / 2,
                         keyGrid_.y * polygonScale + size.y / 2 - boardSide / 2};
  const Vector2 onScreen = boardContainer->TransformPoint(activePolygonCenter);
  const Vector2 local = rectTransform().InverseTransformPoint(onScreen);
  t.anchoredPosition += Vector2{local.x, local.y + kKeyLiftHeight} - t.localPosition();
  Vector2 gridPosition;
  const bool free = TryGetValidGridPosition(gridPosition);
  SetLiftedAlpha(image, free ? 1.0f : kRefusedPlaceAlpha);
  if (activePolygonObjectGhost == nullptr) return;
  PolygonImage& ghost = *activePolygonObjectGhost->polygonImage;
  if (free) {
    ShowImage(ghost, true);
    MovePolygonToBoard(*activePolygonObjectGhost, gridPosition, false);
  } else {
    ShowImage(ghost, false);
  }
}

void GameArea::DropKeyPiece() {
  PolygonObject* piece = activePolygonObject;
  Vector2 gridPosition;
  if (piece == nullptr || !TryGetValidGridPosition(gridPosition)) return;  // stays lifted
  if (piece->polygonImage != nullptr) SetLiftedAlpha(*piece->polygonImage, 1);
  MovePolygonToBoard(*piece, gridPosition, false);
  ReleaseGhost();
  activePolygonObject = nullptr;
  ForgetKeyLift();
  // Reported last, with the board settled, as a drag's drop.
  ReportPlaced(piece->index, gridPosition);
}

void GameArea::PutBackKeyPiece() {
  if (!keyLifted_) return;
  if (activePolygonObject != nullptr) {
    if (activePolygonObject->polygonImage != nullptr)
      SetLiftedAlpha(*activePolygonObject->polygonImage, 1);
    MoveToPolygonMarker(*activePolygonObject, true);
  }
  ReleaseGhost();
  activePolygonObject = nullptr;
  ForgetKeyLift();
}

void GameArea::ForgetKeyLift() {
  if (!keyLifted_) return;
  keyLifted_ = false;
  if (Engine* engine = Engine::TryGet()) engine->input().ReleaseBackKey(this);
}

void GameArea::UpdateKeyPiece() {
  if (!keyLifted_) return;
  Input& input = Engine::Get().input();
  if (!input.GetBackKeyDown(this)) return;
  input.UseBackKey();
  PutBackKeyPiece();
}

}  // namespace quorrel
