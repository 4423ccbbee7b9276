#pragma once
// The board: a square grid at the top of the play area and, below it, a tray with one slot per
// piece (in a play area wider than tall, the grid at the left and the tray beside it). The player
// presses a piece in the tray or on the board, drags it, and lets go; it snaps to a free whole-cell
// position (the rules of puzzle/placement.h) or goes back to its slot. While a piece is dragged its
// ghost shows where it would land; hints are pulsing copies of pieces at their solution positions.
// Every drop is reported to the listener (the level in play), which counts the pieces and announces
// completion; the board itself never decides it. Once the listener says the level is solved, the
// board lifts no piece.
//
// The rules (TryGetValidGridPosition and the rest) are BoardPieces', which the board keeps in step
// with what it shows; they can be asked without a scene there.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_pieces.h"
#include "board/polygon_object.h"
#include "engine/component.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/event_system.h"
#include "framework/object_pool.h"
#include "game/model/board_listener.h"
#include "platform/math.h"
#include "platform/renderer.h"
#include "platform/signal.h"
#include "puzzle/level_data.h"
#include "puzzle/placement.h"

namespace quorrel {

class GridImage;
class LevelSaveData;
class PieceOutline;
class PolygonImage;
class RectTransform;

// The scene's settings of the board; the defaults are the object's own starting values.
struct GameAreaSettings {
  // Makes one piece image: a PolygonImage, optionally with a Shadow, a CanvasGroup and a child
  // PieceOutline.
  ObjectTemplate polygonImageTemplate;
  RectTransform* boardContainer = nullptr;
  RectTransform* polygonContainer = nullptr;  // carries a GridLayoutGroup (spacing, padding)
  float spaceBetweenContainers = 25;
  // A play area wider than tall puts the tray beside the board, on its right, instead of below
  // it; this much of its height under the tray is left free (for the screen's buttons).
  float spaceBelowTrayBeside = 0;
  bool showGridLines = true;
  Color gridLineColor{1, 1, 1, 1};
  float gridLineThickness = 4;
  std::int32_t polygonsInRow = 5;  // fewest tray columns
  bool polygonsFitCell = true;     // each tray piece scaled to its own slot, else one common scale
  float polygonGhostAlpha = 0.5f;
  std::vector<TextureHandle> polygonTextures;  // must not be empty for pieces to show pictures
  float hintMinAlpha = 0.5f;
  float hintMaxAlpha = 0.5f;
  std::function<float(float)> hintAnimCurve;  // over 0..1; none: linear
  float hintAnimDuration = 1;
  // Outline width on the board, in pixels; tray pieces get the same width on screen.
  float outlineThickness = 3;
  // Seconds a refused piece takes to slide back to its slot; 0 jumps at once.
  float returnToSlotDuration = 0.15f;
  // A held piece reads as lifted: a little larger, over a deeper and softer shadow.
  float liftedScale = 1.04f;
  // Deep enough to read on the dark board.
  Color liftedShadowColor{0, 0, 0, 0.45f};
  Vector2 liftedShadowDistance{0, -12};
  Color liftedSoftShadowColor{0, 0, 0, 0.2f};
  Vector2 liftedSoftShadowDistance{0, -22};
  // The outline of the piece a press would lift.
  Color hoverOutlineColor = Color::FromHex("#F4F1EA");
};

class GameArea : public Behaviour,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public ICursorHandler {
 public:
  GameArea() = default;
  // The settings are copied; the board reads them from its own copy from then on.
  explicit GameArea(GameAreaSettings settings) : settings_(std::move(settings)) {}
  ~GameArea() override;

  const GameAreaSettings& settings() const { return settings_; }
  // The board's and the tray's rectangles, as the settings give them.
  RectTransform* boardContainer() const { return settings_.boardContainer; }
  RectTransform* polygonContainer() const { return settings_.polygonContainer; }
  // The room kept free under a tray beside the board; the screen's layout sets it with the
  // window's shape, and the next SetupLevel lays out by it.
  void SetSpaceBelowTrayBeside(float space) { settings_.spaceBelowTrayBeside = space; }

  // Where drops are reported (the level in play, set by the game screen); null: nowhere. A
  // locked listener (the level is solved) makes the board lift no piece.
  void SetListener(IBoardListener* listener) { listener_ = listener; }
  IBoardListener* listener() const { return listener_; }

  // What the rules read: the level in play (null once it is completed), the board's side and the
  // cell size, the pieces and the one held.
  const BoardPieces& pieces() const { return pieces_; }
  LevelData* activeLevelData() const { return pieces_.activeLevelData(); }
  float boardSide() const { return pieces_.boardSide(); }
  float polygonScale() const { return pieces_.polygonScale(); }
  const PolygonObject* activePolygonObject() const { return pieces_.activePolygonObject(); }
  // The level on the board: unlike activeLevelData it stays set once the level is completed,
  // while its pieces are still shown.
  LevelData* shownLevelData() const { return shownLevelData_; }
  // The hints shown, in the order they were given.
  std::int32_t hintCount() const { return static_cast<std::int32_t>(hintPolygonObjects_.size()); }
  const PolygonObject& hint(std::int32_t i) const {
    return *hintPolygonObjects_.at(static_cast<std::size_t>(i));
  }
  // The held piece's ghost: where it would land; null while nothing is held.
  const PolygonObject* activePolygonObjectGhost() const { return activePolygonObjectGhost_.get(); }
  // The common scale of the tray's pieces when they do not each fit their own slot.
  float polygonContainerScale() const { return polygonContainerScale_; }
  // A pointer is held on the board (with or without a piece).
  bool IsPointerActive() const { return isPointerActive_; }
  // The pool the piece images come from; null before Initialize.
  const ObjectPool* polygonImagePool() const { return polygonImagePool_.get(); }
  // The board's layers: placed pieces (with the grid lines) and, above them, the hints.
  RectTransform* placedPolygonsContainer() const { return placedPolygonsContainer_; }
  RectTransform* polygonHintsContainer() const { return polygonHintsContainer_; }

  // What the player feels under the fingers (the board's sounds and the solved glow listen): a
  // piece lifted, a drop that snapped onto the board (true) or went back to the tray (false),
  // and the drop that solved the level, raised after that drop's own.
  Signal<std::int32_t> onPieceLifted;
  Signal<std::int32_t, bool> onPieceDropped;
  Signal<> onSolved;

  // Once, when the game screen is set up.
  void Initialize();
  // Builds board and tray for the level and puts back the saved placements and hints (without
  // reporting them: the game manager holds them already). May be called again at any time.
  void SetupLevel(LevelData& levelData, const LevelSaveData& levelSaveData);
  void DisplayHint(std::int32_t polygonIndex);
  void OnActiveLevelCompleted();

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnDestroy() override;

  // Play by keys (or a controller's buttons as keys): Tab lifts the next piece still in the tray
  // (Shift+Tab the one before), lowest index first, onto the board with its lower-left corner at
  // grid (0, 0); the arrows move it a cell, its ghost showing where it would land; Return or
  // Space drops it by the rules of a drag (a refused drop keeps it lifted); Escape puts it back
  // in the tray. True when the board used the key.
  bool OnKey(const KeyPress& key);
  // A piece lifted by keys, and where it would be dropped.
  bool HoldsKeyPiece() const { return keyLifted_; }
  Vector2 keyPiecePosition() const { return keyGrid_; }
  void PutBackKeyPiece();
  // Hover (game_area_hover.cpp): the piece a press of the mouse would lift shows it, with a light
  // outline, and the cursor is the hand over it and while a piece is held.
  void Update() override;
  CursorShape CursorAt(Vector2 screenPosition) const override;
  // The piece a press at the screen point would lift now: a placed piece under it, or the piece
  // of the tray slot nearest to it while that piece is in the tray; none once the level is solved.
  const PolygonObject* LiftablePieceAt(Vector2 screenPosition) const;
  // The index of the piece shown hovered; -1 for none.
  std::int32_t hoveredPiece() const { return hoveredPiece_; }
  static constexpr float kHoverGrow = 1.06f;  // a hovered tray piece's size in its slot

  // The tray's columns and rows for n pieces: from polygonsInRow × 1, a row is added, then a
  // column, alternately, until every piece has a slot.
  struct TrayGrid {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
  };
  static TrayGrid TrayGridSize(std::int32_t numPolygons, std::int32_t polygonsInRow);
  // The grid for a tray beside the board: the columns and rows whose cells are the largest
  // squares a tray of `traySize` holds for n pieces (fewer columns on a tie).
  static TrayGrid TrayGridBeside(std::int32_t numPolygons, Vector2 traySize);
  // Whether the tray stands beside the board (the play area is wider than tall).
  bool TrayBesideBoard() const;
  // The scale of a piece image of `pieceSize` in a tray cell of `cellSize`: the largest at which
  // it fits the cell.
  static float TrayScale(Vector2 cellSize, Vector2 pieceSize);

  // The rules (board/board_pieces.h), over the board's pieces as they are now.
  bool TryGetValidGridPosition(Vector2& gridPosition) const {
    return pieces_.TryGetValidGridPosition(gridPosition);
  }
  bool CanPlaceActivePolygonOnGridAt(Vector2 gridPosition) const {
    return pieces_.CanPlaceActivePolygonOnGridAt(gridPosition);
  }
  bool CheckPolygonsOverlap(const PolygonObject& polygonObject1,
                            const PolygonObject& polygonObject2, Vector2 pObj1GridPos) const {
    return pieces_.CheckPolygonsOverlap(polygonObject1, polygonObject2, pObj1GridPos);
  }
  const PolygonObject* GetSelectedPolygonOnBoard(Vector2 gridPosition) const {
    return pieces_.GetSelectedPolygonOnBoard(gridPosition);
  }

  static bool TrianglesOverlap(const TriangleData& triangle1, const TriangleData& triangle2,
                               Vector2 tri1Offset, Vector2 tri2Offset) {
    return placement::TrianglesOverlap(triangle1, triangle2, tri1Offset, tri2Offset);
  }
  static bool LinesIntersect(Vector2 l1a, Vector2 l1b, Vector2 l2a, Vector2 l2b) {
    return placement::LinesIntersect(l1a, l1b, l2a, l2b);
  }
  static bool IsPointInTriangle(Vector2 point, Vector2 triPoint1, Vector2 triPoint2,
                                Vector2 triPoint3) {
    return placement::IsPointInTriangle(point, triPoint1, triPoint2, triPoint3);
  }
  static float Sign(Vector2 p1, Vector2 p2, Vector2 p3) { return placement::Sign(p1, p2, p3); }

 private:
  // Layout and pieces (game_area_layout.cpp).
  void SizeAndPositionContainers();
  RectTransform& CreateBoardContainer(const std::string& name);
  void Clear();
  void SetupPolygonContainer(std::int32_t numPolygons);
  void CreatePolygonImages(LevelData& levelData);
  std::unique_ptr<PolygonObject> CreatePolygonObject(LevelData& levelData,
                                                     std::int32_t polygonIndex);
  void SetPolygonVisuals(PolygonImage& polygonImage, std::int32_t index);
  static void SetPolygonAlpha(PolygonImage& polygonImage, float alpha);
  void MoveToPolygonMarker(PolygonObject& polygonObject, bool slide = false);
  void MovePolygonToBoard(PolygonObject& polygonObject, Vector2 gridPosition, bool isHint);
  static void SetShadow(PolygonImage& polygonImage, bool on);
  void SetOutlineWidth(PolygonImage& polygonImage, float totalScale) const;
  static void ShowImage(PolygonImage& polygonImage, bool shown);
  static void StopMoves(GameObject& image);

  // The lifted look (game_area_lift.cpp): on while a piece is held, off (the resting shadow
  // back, the shadow itself left as the caller sets it) once it is put down.
  void SetLiftedLook(PolygonImage& polygonImage, bool lifted);
  // Where the held piece's centre rides from the pointer, in the play area's frame: a mouse keeps
  // the point it grabbed under the cursor; a finger holds the piece half its height above
  // itself, so the finger hides none of it.
  Vector2 GrabOffset() const;

  // Pointer handling (game_area_pointer.cpp).
  bool TryStartDraggingPolygonOnBoard(Vector2 screenPosition);
  bool TryStartDraggingPolygonInContainer(Vector2 screenPosition);
  void SetPolygonObjectAsActive(PolygonObject& polygonObject, Vector2 initialScreenPosition);
  void UpdateActivePolygonObjectPosition(Vector2 screenPosition);
  void ReleaseGhost();
  void ReportPlaced(std::int32_t polygonIndex, Vector2 gridPosition);
  void ReportRemoved(std::int32_t polygonIndex);

  // Keys (game_area_keys.cpp).
  bool LiftNextForKeys(bool backwards);
  void LiftForKeys(PolygonObject& piece);
  void MoveKeyPiece(Vector2 step);
  void PlaceKeyPiece();
  void DropKeyPiece();
  // Escape puts the lifted piece back (the back key is the board's while it holds one).
  void UpdateKeyPiece();
  // Ends the lift without touching the images (they go back to the pool with the board's).
  void ForgetKeyLift();

  // The index of the piece LiftablePieceAt gives; -1 for none.
  std::int32_t LiftableIndexAt(Vector2 screenPosition) const;

  GameAreaSettings settings_;
  BoardPieces pieces_;
  LevelData* shownLevelData_ = nullptr;
  IBoardListener* listener_ = nullptr;
  std::vector<std::unique_ptr<PolygonObject>> hintPolygonObjects_;
  std::unique_ptr<PolygonObject> activePolygonObjectGhost_;
  float polygonContainerScale_ = 0;
  bool isPointerActive_ = false;
  std::int32_t activePointerId_ = 0;
  std::unique_ptr<ObjectPool> polygonImagePool_;
  RectTransform* placedPolygonsContainer_ = nullptr;
  RectTransform* polygonHintsContainer_ = nullptr;
  GridImage* gridImage_ = nullptr;

  bool keyLifted_ = false;
  Vector2 keyGrid_;
  // The index of the placed piece under the screen point, of the piece of the nearest tray slot
  // while it is in the tray; -1 for none.
  std::int32_t BoardPieceAt(Vector2 screenPosition) const;
  std::int32_t TrayPieceAt(Vector2 screenPosition) const;
  void SetHoverLook(PolygonObject& piece, bool hovered);
  // Takes the hover look off the piece that has it (before its image goes back to the pool).
  void ClearHover();

  std::int32_t hoveredPiece_ = -1;
  Color restOutlineColor_;
  bool restOutlineKnown_ = false;
  // The grab: by a mouse (else a finger), and then the centre's offset from the pointer.
  bool grabbedByMouse_ = false;
  Vector2 mouseGrabOffset_;
  Color restShadowColor_;
  Vector2 restShadowDistance_;
  bool restShadowKnown_ = false;
  std::uint64_t levelCompletedHandler_ = 0;
  bool initialized_ = false;
};

}  // namespace quorrel
