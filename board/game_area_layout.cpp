// The board's layout, its pieces and hints: what Initialize and SetupLevel build.
#include <algorithm>
#include <cmath>
#include <limits>

#include "board/game_area.h"
#include "board/grid_image.h"
#include "board/piece_outline.h"
#include "board/polygon_image.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/shadow.h"
#include "framework/object_pool.h"
#include "game/game_event_manager.h"
#include "platform/format.h"
#include "platform/log.h"
#include "puzzle/level_save_data.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {

// Builds and rebuilds what the board shows: the board and tray rectangles, the piece images in
// their slots, the pieces placed earlier and the hints. Initialize makes the image pool and the
// two layers on the board once, and SetupLevel refuses to run without them. SetupLevel then works
// in a fixed order: the containers get their size, the old level is cleared, the piece scale is
// set from the board's width, the tray grid is computed, and the images are made and moved. Images
// come from a pool and may carry traces of earlier use, so the methods that create or move them
// set parent, scale and opacity afresh.
constexpr int kPrewarmedImages = 2;

// Takes presses anywhere on its rectangle and draws nothing, so a press on an empty part of the
// board or the tray still reaches the board.
class PointerArea : public Graphic {
 public:
  void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

// With anchors and pivot in the middle, anchoredPosition is the offset from the parent's centre to
// this rectangle's centre, which the position sums in this file count on.
void CentreIn(RectTransform& t) {
  t.anchorMin = {0.5f, 0.5f};
  t.anchorMax = {0.5f, 0.5f};
  t.pivot = {0.5f, 0.5f};
}

}  // namespace

// A piece image that slid or was lifted keeps no tween of its own once it is placed elsewhere.
void GameArea::StopMoves(GameObject& image) {
  // These are the four tweens MoveToPolygonMarker starts. A hint's opacity pulse is not among
  // them, so it survives the StopMoves call that MovePolygonToBoard makes when DisplayHint places
  // the hint.
  for (UIAnimation::Type type : {UIAnimation::Type::PositionX, UIAnimation::Type::PositionY,
                                 UIAnimation::Type::ScaleX, UIAnimation::Type::ScaleY}) {
    if (UIAnimation* a = UIAnimation::GetAnimation(image, type)) a->Stop();
  }
}

// Adds a row, then a column, in turn until all pieces have a cell. For 10 pieces with 4 in a row:
// 4x1 holds 4, 4x2 holds 8, 5x2 holds 10, so the result is 5 columns and 2 rows.
GameArea::TrayGrid GameArea::TrayGridSize(std::int32_t numPolygons, std::int32_t polygonsInRow) {
  TrayGrid grid{std::max<std::int32_t>(1, polygonsInRow), 1};
  bool addRow = true;
  while (grid.columns * grid.rows < numPolygons) {
    if (addRow) {
      ++grid.rows;
    } else {
      ++grid.columns;
    }
    addRow = !addRow;
  }
  return grid;
}

// Tries each column count and keeps the one whose cells have the longest shorter side. For 6
// pieces in a 300 by 400 tray, 1 column gives 66.7, 2 give 133.3 and 3 give 100, with less beyond
// that, so 2 columns and 3 rows win.
GameArea::TrayGrid GameArea::TrayGridBeside(std::int32_t numPolygons, Vector2 traySize) {
  const std::int32_t n = std::max<std::int32_t>(1, numPolygons);
  TrayGrid best{1, n};
  float bestSide = -1;
  for (std::int32_t columns = 1; columns <= n; ++columns) {
    // Division rounded up, so a part-filled last row counts: 7 pieces in 3 columns give 9 / 3 = 3
    // rows.
    const std::int32_t rows = (n + columns - 1) / columns;
    const float side =
        std::min(traySize.x / static_cast<float>(columns), traySize.y / static_cast<float>(rows));
    // Strictly greater, so on a tie the grid with fewer columns stays.
    if (side > bestSide) {
      bestSide = side;
      best = {columns, rows};
    }
  }
  return best;
}

// A square area counts as not wider and gets the tray below the board.
bool GameArea::TrayBesideBoard() const {
  const Rect area = rectTransform().rect();
  return area.width > area.height;
}

// A 200 by 200 piece in a 100 by 50 cell gives 0.5 and 0.25, so it is drawn at 0.25. A piece with
// no size keeps scale 1, which also avoids dividing by zero.
float GameArea::TrayScale(Vector2 cellSize, Vector2 pieceSize) {
  if (pieceSize.x <= 0 || pieceSize.y <= 0) return 1;
  // The tighter side decides, so the piece fits its cell both ways. (Letting the side that
  // differs more decide would push a tall piece in a short, wide cell into its neighbours.)
  return std::min(cellSize.x / pieceSize.x, cellSize.y / pieceSize.y);
}

void GameArea::Initialize() {
  if (initialized_) return;
  // Set before the containers are checked, so a later call does not try again: both containers
  // have to be in settings_ before the first call.
  initialized_ = true;
  pieces_.Clear();
  hintPolygonObjects_.clear();
  if (gameObject().GetComponent<Graphic>() == nullptr) gameObject().AddComponent<PointerArea>();

  GameObject& poolContainer = ObjectPool::CreatePoolContainer(&gameObject(), "polygon_image_pool");
  polygonImagePool_ = std::make_unique<ObjectPool>(settings_.polygonImageTemplate, kPrewarmedImages,
                                                   &poolContainer, PoolBehaviour::Deactivate);
  if (settings_.boardContainer == nullptr || settings_.polygonContainer == nullptr) {
    log::Error("[GameArea] The board and the tray must be set before Initialize");
    return;
  }
  placedPolygonsContainer_ = &CreateBoardContainer("placed_polygons_container");
  polygonHintsContainer_ = &CreateBoardContainer("polygon_hints_container");
  if (settings_.showGridLines) {
    gridImage_ = &placedPolygonsContainer_->gameObject().AddComponent<GridImage>();
    gridImage_->SetColor(settings_.gridLineColor);
    gridImage_->Thickness(settings_.gridLineThickness);
    gridImage_->SetAllDirty();
  }
  if (GameEventManager::Exists()) {
    // The handler captures this, so its id is kept for OnDestroy to unregister it; 0 means none
    // was registered.
    levelCompletedHandler_ = GameEventManager::Instance()->RegisterEventHandler(
        GameEventManager::ActiveLevelCompletedEventId,
        [this](const std::string&, const EventData&) { OnActiveLevelCompleted(); });
  }
}

void GameArea::OnDestroy() {
  if (levelCompletedHandler_ != 0 && GameEventManager::Exists()) {
    GameEventManager::Instance()->UnRegisterEventHandler(
        GameEventManager::ActiveLevelCompletedEventId, levelCompletedHandler_);
  }
  levelCompletedHandler_ = 0;
  // The images go with the scene; the pool lets go of them first.
  polygonImagePool_.reset();
  pieces_.LetGo();
}

// The layer is a child stretched over the board, so it follows the board's size when
// SizeAndPositionContainers changes it.
RectTransform& GameArea::CreateBoardContainer(const std::string& name) {
  GameObject& container = scene().CreateObject(name, &settings_.boardContainer->gameObject());
  container.rectTransform().StretchToParent();
  return container.rectTransform();
}

void GameArea::SizeAndPositionContainers() {
  const Rect area = rectTransform().rect();
  const float w = area.width;
  const float h = area.height;
  if (TrayBesideBoard()) {
    // The board fills the height at the left; the tray takes the rest of the width, from the top
    // down to the space kept below it.
    const float trayWidth = std::max(0.0f, w - settings_.spaceBetweenContainers - h);
    const float trayHeight = std::max(0.0f, h - settings_.spaceBelowTrayBeside);
    CentreIn(*settings_.boardContainer);
    settings_.boardContainer->sizeDelta = {h, h};
    // In a 1000 by 600 area with 40 between, the board is 600 wide and centred at -200, from -500
    // to 100. The tray gets 1000 - 40 - 600 = 360, centred at 320, from 140 to 500, which leaves
    // the 40 free.
    settings_.boardContainer->anchoredPosition = {h / 2 - w / 2, 0};
    CentreIn(*settings_.polygonContainer);
    settings_.polygonContainer->sizeDelta = {trayWidth, trayHeight};
    settings_.polygonContainer->anchoredPosition = {w / 2 - trayWidth / 2, h / 2 - trayHeight / 2};
    return;
  }
  // Here the board takes the full width at the top. For 600 by 1000 with 40 between, the tray is
  // 360 high; the board spans -100 to 500 and the tray -500 to -140.
  const float trayHeight = std::max(0.0f, h - settings_.spaceBetweenContainers - w);
  CentreIn(*settings_.boardContainer);
  settings_.boardContainer->sizeDelta = {w, w};
  settings_.boardContainer->anchoredPosition = {0, h / 2 - w / 2};
  CentreIn(*settings_.polygonContainer);
  settings_.polygonContainer->sizeDelta = {w, trayHeight};
  settings_.polygonContainer->anchoredPosition = {0, trayHeight / 2 - h / 2};
}

// The board keeps the address of levelData, so the caller must keep the level alive while it is
// shown.
void GameArea::SetupLevel(LevelData& levelData, const LevelSaveData& levelSaveData) {
  if (polygonImagePool_ == nullptr || placedPolygonsContainer_ == nullptr) {
    log::Error("[GameArea] SetupLevel | The board is not initialised");
    return;
  }
  SizeAndPositionContainers();
  Clear();
  if (!levelData.IsPlayable()) {
    // The game manager never starts such a level; a board left empty is the safe answer.
    log::Error(Format("[GameArea] SetupLevel | Level {0} cannot be played: {1}", levelData.Id(),
                      levelData.ParseError()));
    pieces_.StopPlay();
    return;
  }
  shownLevelData_ = &levelData;
  // Needs the board's new width, and must come before any image is made, since CreatePolygonObject
  // reads the piece scale and board side from pieces_.
  pieces_.SetLevel(levelData, settings_.boardContainer->rect().width);
  if (gridImage_ != nullptr) {
    gridImage_->GridSize(levelData.GridSize());
    gridImage_->SetAllDirty();
  }
  const auto count = static_cast<std::int32_t>(levelData.PolygonDatas().size());
  // Sets the cell size that CreatePolygonImages fits the pieces to, so it has to come first.
  SetupPolygonContainer(count);
  CreatePolygonImages(levelData);
  // By now each piece sits in its slot. Those with a saved position move on to the board, and
  // their slots remain in the tray for a later return.
  for (std::int32_t i = 0; i < count; ++i) {
    const auto placed = levelSaveData.placedPositions.find(i);
    if (placed != levelSaveData.placedPositions.end()) {
      MovePolygonToBoard(pieces_.at(i), placed->second, false);
    }
    if (levelSaveData.IsHintDisplayed(i)) DisplayHint(i);
  }
}

void GameArea::Clear() {
  // Looks the hovered piece up in pieces_, so it must run before the list is emptied.
  ClearHover();
  // A piece held while the level is set up again (a reset pressed by another finger) is let go:
  // its image goes back to the pool with the rest.
  ForgetKeyLift();
  pieces_.LetGo();
  activePolygonObjectGhost_.reset();
  // Takes back the images of pieces, ghost and hints together. The loops below still reach the
  // images through their records, which is why the lists are emptied last.
  if (polygonImagePool_ != nullptr) polygonImagePool_->ReturnAllObjectsToPool();
  for (std::int32_t i = 0; i < pieces_.count(); ++i) {
    const PolygonObject& piece = pieces_.at(i);
    if (piece.polygonContainerMarker != nullptr)
      scene().Destroy(piece.polygonContainerMarker->gameObject());
    if (piece.polygonImage != nullptr) StopMoves(piece.polygonImage->gameObject());
  }
  // A hint's pulse loops and is not destroyed on finish, so without this the pooled image would go
  // on pulsing as someone else's piece.
  for (const auto& hint : hintPolygonObjects_) {
    if (hint->polygonImage != nullptr)
      UIAnimation::DestroyAllAnimations(hint->polygonImage->gameObject());
  }
  pieces_.Clear();
  hintPolygonObjects_.clear();
}

// Also adds the grid layout when the tray has none; CreatePolygonImages uses it without a check.
void GameArea::SetupPolygonContainer(std::int32_t numPolygons) {
  GridLayoutGroup* layout =
      settings_.polygonContainer->gameObject().GetComponent<GridLayoutGroup>();
  if (layout == nullptr)
    layout = &settings_.polygonContainer->gameObject().AddComponent<GridLayoutGroup>();
  const Rect trayRect = settings_.polygonContainer->rect();
  // Beside the board the room left inside the padding picks the shape; below it polygonsInRow is
  // the starting width.
  const TrayGrid grid =
      TrayBesideBoard()
          ? TrayGridBeside(numPolygons,
                           {trayRect.width - layout->padding.left - layout->padding.right,
                            trayRect.height - layout->padding.top - layout->padding.bottom})
          : TrayGridSize(numPolygons, settings_.polygonsInRow);
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = grid.columns;
  const Rect tray = settings_.polygonContainer->rect();
  const auto columns = static_cast<float>(grid.columns);
  const auto rows = static_cast<float>(grid.rows);
  // What is left after gaps and padding, shared out evenly. A 400 wide tray with 4 columns,
  // spacing 10 and padding 5 on both sides gives (400 - 30 - 10) / 4 = 90.
  layout->cellSize = {(tray.width - layout->spacing.x * (columns - 1) - layout->padding.left -
                       layout->padding.right) /
                          columns,
                      (tray.height - layout->spacing.y * (rows - 1) - layout->padding.top -
                       layout->padding.bottom) /
                          rows};
}

void GameArea::CreatePolygonImages(LevelData& levelData) {
  // Starts at the largest float so the first piece's scale replaces it. With polygonsFitCell it
  // stays there, and the code that sizes pieces in slots uses 1 instead.
  polygonContainerScale_ = std::numeric_limits<float>::max();
  GridLayoutGroup& layout =
      *settings_.polygonContainer->gameObject().GetComponent<GridLayoutGroup>();
  const auto count = static_cast<std::int32_t>(levelData.PolygonDatas().size());
  const bool beside = TrayBesideBoard();
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<PolygonObject> piece = CreatePolygonObject(levelData, i);
    GameObject& slot =
        scene().CreateObject("polygon_marker", &settings_.polygonContainer->gameObject());
    piece->polygonContainerMarker = &slot.rectTransform();
    float scale = TrayScale(layout.cellSize, piece->polygonImage->rectTransform().sizeDelta);
    // A roomy tray beside the board shows a piece no larger than it is on the board.
    if (beside) scale = std::min(scale, 1.0f);
    // Either each slot is scaled to suit its own piece, or all pieces share the smallest scale and
    // keep their sizes relative to one another: 0.5, 0.3 and 0.4 give 0.3 for all.
    if (settings_.polygonsFitCell) {
      slot.rectTransform().localScale = {scale, scale};
    } else {
      polygonContainerScale_ = std::min(polygonContainerScale_, scale);
    }
    pieces_.Add(std::move(piece));
  }
  // The slots are placed now, not at the next layout pass, so the pieces' places on screen are
  // right from the first frame.
  layout.LayoutNow();
  // A separate loop, because the shared scale is final only once all pieces have been measured.
  for (std::int32_t i = 0; i < pieces_.count(); ++i) MoveToPolygonMarker(pieces_.at(i));
}

// Serves tray pieces, the ghost and hints alike. The record is not added to pieces_ here; the
// caller owns it and decides where the image goes.
std::unique_ptr<PolygonObject> GameArea::CreatePolygonObject(LevelData& levelData,
                                                             std::int32_t polygonIndex) {
  GameObject& object = polygonImagePool_->GetObject();
  PolygonImage* image = object.GetComponent<PolygonImage>();
  if (image == nullptr) image = &object.AddComponent<PolygonImage>();
  // The image takes no presses itself, so they reach the board, which finds the piece from the
  // position.
  image->raycastTarget = false;
  RectTransform& t = object.rectTransform();
  CentreIn(t);
  t.localScale = {1, 1};
  t.localRotation = 0;
  // Adding the level's index shifts the textures from level to level: with 5 textures, piece 4 of
  // level index 3 gets texture 7 % 5 = 2.
  SetPolygonVisuals(*image, polygonIndex + levelData.LevelIndex());
  const PolygonData& polygon = levelData.PolygonDatas()[static_cast<std::size_t>(polygonIndex)];
  // The image shares the level's pieces, so the record it draws lives as long as it does.
  image->Setup(levelData.SharedPolygonDatas(), static_cast<std::size_t>(polygonIndex),
               pieces_.polygonScale(), pieces_.boardSide());
  if (PieceOutline* outline = object.GetComponentInChildren<PieceOutline>(true)) {
    outline->rectTransform().StretchToParent();
    outline->Setup(polygon, pieces_.polygonScale(), settings_.outlineThickness);
  }
  ShowImage(*image, true);
  auto piece = std::make_unique<PolygonObject>();
  piece->index = polygonIndex;
  piece->polygonImage = image;
  return piece;
}

void GameArea::SetPolygonVisuals(PolygonImage& polygonImage, std::int32_t index) {
  if (!settings_.polygonTextures.empty()) {
    const auto n = static_cast<std::int32_t>(settings_.polygonTextures.size());
    // The second modulo keeps a negative index in range: with 5 textures, -1 becomes 4.
    polygonImage.SetTexture(
        settings_.polygonTextures[static_cast<std::size_t>(((index % n) + n) % n)]);
  }
  SetPolygonAlpha(polygonImage, 1);
}

// Fill and outline are separate graphics, so both get the opacity; their colours stay.
void GameArea::SetPolygonAlpha(PolygonImage& polygonImage, float alpha) {
  polygonImage.SetDrawAlpha(1);  // a pooled image may have pulsed as a hint
  Color c = polygonImage.color();
  c.a = alpha;
  polygonImage.SetColor(c);
  if (PieceOutline* outline =
          polygonImage.gameObject().GetComponentInChildren<PieceOutline>(true)) {
    Color o = outline->color();
    o.a = alpha;
    outline->SetColor(o);
  }
}

void GameArea::SetShadow(PolygonImage& polygonImage, bool on) {
  if (Shadow* shadow = polygonImage.gameObject().GetComponent<Shadow>()) shadow->SetEnabled(on);
}

// Dividing by the total scale cancels it on screen: a thickness of 4 at scale 0.5 is set to 8 and
// drawn as 4. A scale of zero or less leaves the outline as it was.
void GameArea::SetOutlineWidth(PolygonImage& polygonImage, float totalScale) const {
  PieceOutline* outline = polygonImage.gameObject().GetComponentInChildren<PieceOutline>(true);
  if (outline != nullptr && totalScale > 0)
    outline->SetThickness(settings_.outlineThickness / totalScale);
}

// With a canvas group the object stays active and is merely transparent, and presses pass through
// it in both states. Without one the whole object is switched on or off.
void GameArea::ShowImage(PolygonImage& polygonImage, bool shown) {
  if (CanvasGroup* group = polygonImage.gameObject().GetComponent<CanvasGroup>()) {
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = false;
  } else {
    polygonImage.gameObject().SetActive(shown);
  }
}

// Puts the piece at rest in its slot first, then, if asked, plays a slide that ends in that same
// state.
void GameArea::MoveToPolygonMarker(PolygonObject& polygonObject, bool slide) {
  if (polygonObject.polygonImage == nullptr || polygonObject.polygonContainerMarker == nullptr)
    return;
  PolygonImage& image = *polygonObject.polygonImage;
  RectTransform& t = image.rectTransform();
  RectTransform& slot = *polygonObject.polygonContainerMarker;
  StopMoves(image.gameObject());
  // Place and size on screen are read before the new parent and scale overwrite them; the slide
  // starts from these.
  const Vector2 liftedAt = t.position();
  const Vector2 scaleWhenLifted = t.lossyScale();
  t.SetParent(&slot.gameObject());
  CentreIn(t);
  t.anchoredPosition = {0, 0};
  const float scale = settings_.polygonsFitCell ? 1.0f : polygonContainerScale_;
  t.localScale = {scale, scale};
  SetLiftedLook(image, false);
  SetShadow(image, true);
  const Vector2 slotScale = slot.lossyScale();
  SetOutlineWidth(image, scale * slotScale.y);
  // A slot scaled to zero would divide by zero below. Returning here is complete, as the piece
  // already rests in its slot.
  if (!slide || settings_.returnToSlotDuration <= 0 || slotScale.x == 0 || slotScale.y == 0) return;
  // The logical move is done; the picture eases from where the piece was let go.
  t.SetPosition(liftedAt);
  // Setting the old screen position under the new parent turns it into an offset from the slot's
  // centre, which is where the tween starts.
  const Vector2 from = t.anchoredPosition;
  // Divided by the slot's scale because the image is now its child: a piece lifted at 1 over a
  // slot at 0.5 starts from 2 and so looks the same size.
  const Vector2 fromScale{scaleWhenLifted.x / slotScale.x, scaleWhenLifted.y / slotScale.y};
  t.anchoredPosition = {0, 0};
  for (UIAnimation* a :
       {&UIAnimation::PositionX(t, from.x, 0, settings_.returnToSlotDuration),
        &UIAnimation::PositionY(t, from.y, 0, settings_.returnToSlotDuration),
        &UIAnimation::ScaleX(t, fromScale.x, scale, settings_.returnToSlotDuration),
        &UIAnimation::ScaleY(t, fromScale.y, scale, settings_.returnToSlotDuration)}) {
    a->style = UIAnimation::Style::EaseOut;
    a->startOnFirstFrame = true;
    a->Play();
  }
}

// Serves a dropped piece, the ghost and hints; it does not check that the place is free, so
// callers test that first where it matters.
void GameArea::MovePolygonToBoard(PolygonObject& polygonObject, Vector2 gridPosition, bool isHint) {
  if (polygonObject.polygonImage == nullptr) return;
  PolygonImage& image = *polygonObject.polygonImage;
  RectTransform& t = image.rectTransform();
  StopMoves(image.gameObject());
  RectTransform* container = isHint ? polygonHintsContainer_ : placedPolygonsContainer_;
  t.SetParent(&container->gameObject());
  CentreIn(t);
  // Scale 1 is right here because the image was built at the board's own piece scale.
  t.localScale = {1, 1};
  // Flat on the board: no shadow across its neighbours.
  SetLiftedLook(image, false);
  SetShadow(image, false);
  t.anchoredPosition = pieces_.CentreAt(gridPosition, t.sizeDelta);
  SetOutlineWidth(image, 1);
  // Marks the record passed in. For a ghost or hint that is its own record, so the real piece
  // still counts as being in the tray.
  polygonObject.isOnBoard = true;
  polygonObject.gridPosition = gridPosition;
}

// Shows a second image of the piece at its solution place, and leaves the player's own piece where
// it is. An index outside the level is ignored.
void GameArea::DisplayHint(std::int32_t polygonIndex) {
  if (pieces_.activeLevelData() == nullptr || polygonIndex < 0 ||
      static_cast<std::size_t>(polygonIndex) >= pieces_.activeLevelData()->PolygonDatas().size()) {
    return;
  }
  std::unique_ptr<PolygonObject> hint =
      CreatePolygonObject(*pieces_.activeLevelData(), polygonIndex);
  PolygonImage& image = *hint->polygonImage;
  SetShadow(image, false);
  // The pulse is an opacity applied as the image is drawn: its mesh stays as built, so a hint
  // left on the board costs a redraw of its own rectangle a frame, not a rebuild.
  UIAnimation& pulse = UIAnimation::DrawAlpha(image, settings_.hintMinAlpha, settings_.hintMaxAlpha,
                                              settings_.hintAnimDuration);
  pulse.destroyOnFinish = false;
  // Plays back and forth without end; Clear is what removes it.
  pulse.loopType = UIAnimation::LoopType::Reverse;
  pulse.style = settings_.hintAnimCurve ? UIAnimation::Style::Custom : UIAnimation::Style::Linear;
  pulse.animationCurve = settings_.hintAnimCurve;
  pulse.startOnFirstFrame = true;
  pulse.Play();
  // The outline marks the place at the pulse's faint end, steady.
  if (PieceOutline* outline = image.gameObject().GetComponentInChildren<PieceOutline>(true)) {
    Color o = outline->color();
    o.a = std::min(settings_.hintMinAlpha, settings_.hintMaxAlpha);
    outline->SetColor(o);
  }
  const Rect& solution =
      pieces_.activeLevelData()->PolygonDatas()[static_cast<std::size_t>(polygonIndex)].gridBounds;
  MovePolygonToBoard(*hint, solution.position(), true);
  // The list owns the hint from here until Clear empties it.
  hintPolygonObjects_.push_back(std::move(hint));
}

// The images are left as they are, so the finished board stays in view until the next Clear.
void GameArea::OnActiveLevelCompleted() {
  pieces_.StopPlay();
}

}  // namespace quorrel
