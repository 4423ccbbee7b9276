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
  if (!keyLifted_ || pieces_.activePolygonObject() == nullptr) return false;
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
  if (pieces_.activeLevelData() == nullptr || isPointerActive_ || pieces_.empty()) return false;
  if (listener_ != nullptr && listener_->IsBoardLocked()) return false;
  const int n = pieces_.count();
  const PolygonObject* held = pieces_.activePolygonObject();
  const int current = keyLifted_ && held != nullptr ? held->index : -1;
  const int start = current >= 0 ? current : (backwards ? 0 : n - 1);
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (backwards ? -step : step)) % n + n) % n;
    PolygonObject& piece = pieces_.at(i);
    if (piece.isOnBoard || i == current) continue;
    if (keyLifted_) PutBackKeyPiece();
    LiftForKeys(piece);
    return true;
  }
  return keyLifted_;  // the only piece left in the tray is the one lifted
}

void GameArea::LiftForKeys(PolygonObject& piece) {
  if (piece.polygonImage == nullptr || pieces_.activeLevelData() == nullptr) return;
  pieces_.Hold(piece);
  keyLifted_ = true;
  keyGrid_ = {0, 0};
  PolygonImage& image = *piece.polygonImage;
  RectTransform& t = image.rectTransform();
  StopMoves(t.gameObject());  // a piece still sliding back to its slot
  // Lifted out of the tray into the play area itself, last, so it is drawn above all, with the
  // look of a piece held by the pointer.
  t.SetParent(&gameObject(), true);
  t.gameObject().SetAsLastSibling();
  t.localScale = {settings_.liftedScale, settings_.liftedScale};
  SetOutlineWidth(image, t.lossyScale().y);
  SetLiftedLook(image, true);
  activePolygonObjectGhost_ = CreatePolygonObject(*pieces_.activeLevelData(), piece.index);
  PolygonImage& ghost = *activePolygonObjectGhost_->polygonImage;
  ShowImage(ghost, false);
  SetPolygonAlpha(ghost, settings_.polygonGhostAlpha);
  SetShadow(ghost, false);
  // Escape is the board's while it holds the piece, not the screen's back.
  Engine::Get().input().TakeBackKey(this);
  PlaceKeyPiece();
  onPieceLifted.Invoke(piece.index);
}

void GameArea::MoveKeyPiece(Vector2 step) {
  const PolygonData* data = pieces_.PolygonDataOf(*pieces_.activePolygonObject());
  if (data == nullptr) return;
  // The whole piece stays on the board.
  const auto grid = static_cast<float>(pieces_.activeLevelData()->GridSize());
  const Vector2 size = data->gridBounds.size();
  keyGrid_.x = std::clamp(keyGrid_.x + step.x, 0.0f, std::max(0.0f, grid - size.x));
  keyGrid_.y = std::clamp(keyGrid_.y + step.y, 0.0f, std::max(0.0f, grid - size.y));
  PlaceKeyPiece();
}

void GameArea::PlaceKeyPiece() {
  const PolygonObject* held = pieces_.activePolygonObject();
  if (held == nullptr || held->polygonImage == nullptr) return;
  PolygonImage& image = *held->polygonImage;
  RectTransform& t = image.rectTransform();
  // Where its centre lies when its lower-left corner is at keyGrid_, in the board's frame.
  const Vector2 centre = pieces_.CentreAt(keyGrid_, t.sizeDelta);
  pieces_.MoveHeldCentre(centre);
  const Vector2 onScreen = settings_.boardContainer->TransformPoint(centre);
  const Vector2 local = rectTransform().InverseTransformPoint(onScreen);
  t.anchoredPosition += Vector2{local.x, local.y + kKeyLiftHeight} - t.localPosition();
  Vector2 gridPosition;
  const bool free = TryGetValidGridPosition(gridPosition);
  SetLiftedAlpha(image, free ? 1.0f : kRefusedPlaceAlpha);
  if (activePolygonObjectGhost_ == nullptr) return;
  PolygonImage& ghost = *activePolygonObjectGhost_->polygonImage;
  if (free) {
    ShowImage(ghost, true);
    MovePolygonToBoard(*activePolygonObjectGhost_, gridPosition, false);
  } else {
    ShowImage(ghost, false);
  }
}

void GameArea::DropKeyPiece() {
  PolygonObject* piece = pieces_.activePolygonObject();
  Vector2 gridPosition;
  if (piece == nullptr || !TryGetValidGridPosition(gridPosition)) return;  // stays lifted
  if (piece->polygonImage != nullptr) SetLiftedAlpha(*piece->polygonImage, 1);
  MovePolygonToBoard(*piece, gridPosition, false);
  ReleaseGhost();
  pieces_.LetGo();
  ForgetKeyLift();
  // Reported last, with the board settled, as a drag's drop.
  ReportPlaced(piece->index, gridPosition);
}

void GameArea::PutBackKeyPiece() {
  if (!keyLifted_) return;
  if (PolygonObject* held = pieces_.activePolygonObject()) {
    if (held->polygonImage != nullptr) SetLiftedAlpha(*held->polygonImage, 1);
    MoveToPolygonMarker(*held, true);
  }
  ReleaseGhost();
  pieces_.LetGo();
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
