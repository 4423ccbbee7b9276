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
// The rules (TryGetValidGridPosition and the rest) read only the fields of the first block, so
// they can be asked without a scene: boardSide, polygonScale and activePolygonCenter are kept
// by the layout and the drag code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
};

class GameArea : public Behaviour,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public ICursorHandler,
                 public GameAreaSettings {
 public:
  GameArea() = default;
  explicit GameArea(GameAreaSettings settings) : GameAreaSettings(std::move(settings)) {}
  ~GameArea() override;

  // What the rules read.
  LevelData* activeLevelData = nullptr;
  float polygonScale = 0;  // pixels per cell: boardSide / GridSize
  std::vector<std::unique_ptr<PolygonObject>> polygonObjects;  // in piece-index order
  PolygonObject* activePolygonObject = nullptr;                // the piece being dragged
  float boardSide = 0;          // W: the board's side in pixels, centred on its local origin
  Vector2 activePolygonCenter;  // the dragged piece's centre in the board's local pixel frame

  // Run-time state.
  std::vector<std::unique_ptr<PolygonObject>> hintPolygonObjects;
  std::unique_ptr<PolygonObject> activePolygonObjectGhost;
  float polygonContainerScale = 0;
  bool isPointerActive = false;
  std::int32_t activePointerId = 0;
  std::unique_ptr<ObjectPool> polygonImagePool;
  RectTransform* placedPolygonsContainer = nullptr;
  RectTransform* polygonHintsContainer = nullptr;
  GridImage* gridImage = nullptr;
  // Where drops are reported (the level in play, set by the game screen); null: nowhere. A
  // locked listener (the level is solved) makes the board lift no piece.
  IBoardListener* listener = nullptr;
  // The level on the board: unlike activeLevelData it stays set once the level is completed,
  // while its pieces are still shown.
  LevelData* shownLevelData = nullptr;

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
  PolygonObject* LiftablePieceAt(Vector2 screenPosition) const;
  // The index of the piece shown hovered; -1 for none.
  std::int32_t hoveredPiece() const { return hoveredPiece_; }
  Color hoverOutlineColor = Color::FromHex("#F4F1EA");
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

  // The rules.
  // The snapped grid position for the dragged piece where it is now; false (and (0, 0)) when its
  // centre is off the board or the position is taken.
  bool TryGetValidGridPosition(Vector2& gridPosition) const;
  // Whether the dragged piece at gridPosition overlaps no other piece on the board.
  bool CanPlaceActivePolygonOnGridAt(Vector2 gridPosition) const;
  // Whether piece 1 taken at pObj1GridPos overlaps piece 2 at its own grid position.
  bool CheckPolygonsOverlap(const PolygonObject& polygonObject1,
                            const PolygonObject& polygonObject2, Vector2 pObj1GridPos) const;
  // The placed piece under a fractional grid point, the lowest index first; none when empty.
  PolygonObject* GetSelectedPolygonOnBoard(Vector2 gridPosition) const;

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

  // The level's pieces when it can be played; null otherwise, and every rule then refuses.
  const std::vector<PolygonData>* PlayablePolygons() const;
  static const PolygonData* PolygonFor(const std::vector<PolygonData>& polygons,
                                       const PolygonObject& object);

  bool keyLifted_ = false;
  Vector2 keyGrid_;
  PolygonObject* BoardPieceAt(Vector2 screenPosition) const;
  PolygonObject* TrayPieceAt(Vector2 screenPosition) const;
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
