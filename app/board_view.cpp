/*
 * Lays out a level's board as scene objects: a background, one image for each piece, a tinted copy
 * for each shown hint, and the grid lines. Creation order decides what covers what, so the hints
 * come after the pieces and the grid comes last. Pieces, hints and grid are children of the board
 * and are positioned from its lower-left corner, even those in the tray outside it. Positions are
 * worked out once from the saved state, so a later change to that state does not move anything
 * here.
 */
#include "app/board_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/grid_image.h"
#include "board/polygon_image.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "platform/format.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {

constexpr Color kBoardColor{0.18f, 0.21f, 0.28f, 1};
constexpr Color kGridColor{0.98f, 0.96f, 0.90f, 1};
constexpr Color kHintTint{1, 0.85f, 0.45f, 0.85f};
constexpr float kHintAlphaLow = 0.15f;
constexpr float kHintAlphaHigh = 0.85f;
constexpr float kHintPulseSeconds = 0.8f;

// The hint copy's opacity runs up and back down for as long as the scene lives.
void PulseHint(Graphic& hint) {
  // Keeps the hint's red, green and blue and replaces only its alpha, so the tint must be set
  // before this runs.
  Color low = hint.color();
  low.a = kHintAlphaLow;
  Color high = low;
  high.a = kHintAlphaHigh;
  UIAnimation& pulse = UIAnimation::Color(hint, low, high, kHintPulseSeconds);
  pulse.loopType = UIAnimation::LoopType::Reverse;
  pulse.startOnFirstFrame = true;  // no frame at the copy's full tint before the pulse begins
  pulse.Play();
}

// A piece image whose lower-left corner sits at `gridPosition` on the board.
PolygonImage& AddPiece(Scene& scene, GameObject& board, const PolygonData& piece,
                       TextureHandle picture, float cell, Vector2 gridPosition,
                       const std::string& name) {
  GameObject& object = scene.CreateObject(name, &board);
  RectTransform& rect = object.rectTransform();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  const Rect& bounds = piece.gridBounds;
  // The pivot is the piece's centre, so half its size is added to the corner. With 160-unit cells,
  // a 2 by 1 piece at (2, 0) is centred at (480, 80).
  rect.anchoredPosition = {(gridPosition.x + bounds.width / 2) * cell,
                           (gridPosition.y + bounds.height / 2) * cell};
  PolygonImage& image = object.AddComponent<PolygonImage>();
  image.raycastTarget = false;
  image.SetTexture(picture);
  // The image is given a pointer to the piece, so the level's piece list must neither move nor
  // shrink while the image exists.
  image.Setup(&piece, cell, BoardLayout::kBoardSize);
  return image;
}

// Slot `slot` of `count` in the tray, shrunk to fit it; positions are in the board's frame.
void PutInTray(RectTransform& rect, const PolygonData& piece, float cell, std::size_t slot,
               std::size_t count) {
  // The count includes the piece being placed, so it is at least 1 and the divisions below are
  // defined. Seven pieces give 5 columns and, rounding up, 2 rows.
  const std::size_t columns = std::min<std::size_t>(count, BoardLayout::kTrayColumns);
  const std::size_t rows = (count + columns - 1) / columns;
  // Slots are square, so the tighter direction decides: for 5 columns and 2 rows, the smaller of
  // 680 / 5 = 136 and 280 / 2 = 140.
  const float side = std::min(BoardLayout::kTrayWidth / static_cast<float>(columns),
                              BoardLayout::kTrayHeight / static_cast<float>(rows));
  const float pieceSide = std::max(piece.gridBounds.width, piece.gridBounds.height) * cell;
  // Small pieces are never enlarged past their scale on the board. A piece 320 units long in a
  // 136-unit slot gets 136 * 0.85 / 320, about 0.36; a piece without size skips the division.
  const float scale =
      pieceSide > 0 ? std::min(BoardLayout::kPieceGap, side * BoardLayout::kTrayFill / pieceSide)
                    : BoardLayout::kPieceGap;
  rect.localScale = {scale, scale};
  const std::size_t row = slot / columns;
  const std::size_t column = slot % columns;
  // Rows run top down; a last row that is not full is centred like the others.
  const std::size_t inRow = std::min(columns, count - row * columns);
  // Slot 5 of 7 is the first of two in the second row: x = 360 - 0.5 * 136 = 292 and y = 160 - 0.5
  // * 136 = 92.
  const float x = BoardLayout::kTrayCentreX +
                  (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * side;
  const float y = BoardLayout::kTrayCentreY -
                  (static_cast<float>(row) - static_cast<float>(rows - 1) / 2) * side;
  // The tray is laid out in the canvas frame but the piece hangs from the board's corner at (40,
  // 320), so (292, 92) becomes (252, -228).
  rect.anchoredPosition = {x - BoardLayout::BoardLeft(), y - BoardLayout::BoardBottom()};
}

}  // namespace

GameObject& BuildBoardView(Scene& scene, GameObject& parent, LevelData& level,
                           const LevelSaveData& state, const char* picturePath) {
  GameObject& board = scene.CreateObject("Board", &parent);
  board.rectTransform().anchorMin = {0, 0};
  board.rectTransform().anchorMax = {0, 0};
  board.rectTransform().anchoredPosition = {BoardLayout::kBoardCentreX, BoardLayout::kBoardCentreY};
  board.rectTransform().sizeDelta = {BoardLayout::kBoardSize, BoardLayout::kBoardSize};
  board.AddComponent<Image>().SetColor(kBoardColor);
  // An unplayable level leaves a bare board, and its grid size is never used as a divisor.
  if (!level.IsPlayable()) return board;

  TextureHandle picture;
  if (UISystem* ui = UISystem::TryGet(); ui != nullptr && ui->textures() != nullptr) {
    picture = ui->textures()->LoadTexture(picturePath);
  }
  const float cell = BoardLayout::kBoardSize / static_cast<float>(level.GridSize());
  const std::vector<PolygonData>& pieces = level.PolygonDatas();
  // The tray's rows and slot size depend on the total, so the waiting pieces are counted before
  // the first one is put there.
  std::size_t inTray = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!state.placedPositions.contains(static_cast<std::int32_t>(i))) ++inTray;
  }
  std::size_t slot = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto placed = state.placedPositions.find(static_cast<std::int32_t>(i));
    // For a piece without a saved position this is just a starting value: PutInTray replaces both
    // position and scale.
    const Vector2 at =
        placed != state.placedPositions.end() ? placed->second : pieces[i].gridBounds.position();
    PolygonImage& piece =
        AddPiece(scene, board, pieces[i], picture, cell, at, Format("Piece {0}", i));
    piece.rectTransform().localScale = {BoardLayout::kPieceGap, BoardLayout::kPieceGap};
    if (placed == state.placedPositions.end())
      PutInTray(piece.rectTransform(), pieces[i], cell, slot++, inTray);
  }
  // Hints: pulsing copies of the pieces at their solution positions, over the placed pieces.
  for (const std::int32_t index : state.hintsDisplayed) {
    // The hint indexes come from the saved state, so one that does not match a piece of this level
    // is skipped.
    if (index < 0 || static_cast<std::size_t>(index) >= pieces.size()) continue;
    const PolygonData& piece = pieces[static_cast<std::size_t>(index)];
    PolygonImage& hint = AddPiece(scene, board, piece, picture, cell, piece.gridBounds.position(),
                                  Format("Hint {0}", index));
    hint.SetColor(kHintTint);
    PulseHint(hint);
  }
  // The grid lines over everything on the board.
  GameObject& gridObject = scene.CreateObject("Grid", &board);
  gridObject.rectTransform().StretchToParent();
  GridImage& grid = gridObject.AddComponent<GridImage>();
  grid.GridSize(level.GridSize());
  grid.Thickness(BoardLayout::kGridThickness);
  grid.SetColor(kGridColor);
  return board;
}

}  // namespace quorrel
