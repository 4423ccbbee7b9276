/*
 * Builds the tree of UI objects a sheet picture is drawn from. BuildSheetScene makes a root of the
 * sheet's pixel size and hands each entry to AddBoard, which adds a masked tile holding the board
 * and, directly under the root, a label with the name FitName shortened to size. Place sets these
 * rectangles in coordinates that run up from the parent's lower-left corner, while the layout
 * counts down from the top, so AddBoard flips each y with the layout's height. Objects are created
 * in the order they must be painted.
 */
#include "tools/render_scene.h"

#include "board/grid_image.h"
#include "board/polygon_image.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "platform/format.h"
#include "puzzle/level_data.h"
#include "tools/render_outline.h"
#include "tools/render_palette.h"

namespace quorrel::tools {

namespace {

// The font size below which FitName stops shrinking a name and starts cutting it.
constexpr float kSmallestName = 10;

// An object whose rectangle is `size` with its lower-left corner at `at` in its parent's frame
// (which has its origin at its own lower-left corner).
GameObject& Place(Scene& scene, const std::string& name, GameObject& parent, Vector2 at,
                  Vector2 size) {
  GameObject& object = scene.CreateObject(name, &parent);
  RectTransform& rect = object.rectTransform();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.sizeDelta = size;
  // The pivot is the centre, so half the size is added to the corner: a 100 by 40 rectangle at
  // (10, 20) gets the position (60, 40).
  rect.anchoredPosition = {at.x + size.x / 2, at.y + size.y / 2};
  return object;
}

// Given positions are indexed by piece, so the list needs an entry for every piece of the level.
// With a 40 pixel cell, a piece at (2, 3) lands at (80, 120).
Vector2 PieceCorner(const SheetEntry& entry, std::size_t index, float cell) {
  const Vector2 at = entry.positions ? (*entry.positions)[index]
                                     : entry.level->PolygonDatas()[index].gridBounds.position();
  return at * cell;
}
Vector2 PieceSize(const PolygonData& piece, float cell) {
  return {piece.gridBounds.width * cell, piece.gridBounds.height * cell};
}

// The player's view of the solved level: the board, the pieces where they belong, then the grid
// lines over the fills so the cells can be counted, then the outlines over all.
void AddBoard(Scene& scene, GameObject& sheet, const SheetEntry& entry, std::size_t index,
              const SheetLayout& layout) {
  const auto side = static_cast<float>(layout.boardSize);
  const float left = static_cast<float>(layout.BoardLeft(index));
  // With a height of 600, a board top of 50 and a side of 400, the board's lower edge is at 150.
  const float bottom =
      static_cast<float>(layout.height - layout.BoardTop(index) - layout.boardSize);
  // Whatever a board draws stays inside its own tile.
  const auto pad = static_cast<float>(layout.padding);
  const Vector2 tileSize(static_cast<float>(layout.tileWidth),
                         static_cast<float>(layout.tileHeight));
  // The tile's top edge lies one padding above the board's, and its y is counted back from there.
  // The board below is then offset within the tile so that it ends up at `left`, `bottom` again.
  GameObject& tile = Place(scene, Format("Tile {0}", index), sheet,
                           {left - pad, bottom + side + pad - tileSize.y}, tileSize);
  tile.AddComponent<RectMask2D>();
  GameObject& board =
      Place(scene, Format("Board {0}", index), tile, {pad, tileSize.y - pad - side}, {side, side});
  board.AddComponent<Image>().SetColor(kBoardColor);

  LevelData& level = *entry.level;
  const float cell = side / static_cast<float>(level.GridSize());
  const std::vector<PolygonData>& pieces = level.PolygonDatas();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    GameObject& object = Place(scene, Format("Piece {0}", i), board, PieceCorner(entry, i, cell),
                               PieceSize(pieces[i], cell));
    PolygonImage& image = object.AddComponent<PolygonImage>();
    image.raycastTarget = false;
    image.Setup(&pieces[i], cell, side);
    image.SetColor(PieceColor(i));
  }

  GameObject& gridObject = scene.CreateObject("Grid", &board);
  gridObject.rectTransform().StretchToParent();
  GridImage& grid = gridObject.AddComponent<GridImage>();
  grid.GridSize(level.GridSize());
  grid.Thickness(layout.GridThickness());
  grid.SetColor(kGridLineColor);

  // A second pass, because an outline made in the first loop would lie under the grid and under
  // the fills of later pieces.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    GameObject& object = Place(scene, Format("Outline {0}", i), board, PieceCorner(entry, i, cell),
                               PieceSize(pieces[i], cell));
    PieceOutline& outline = object.AddComponent<PieceOutline>();
    outline.Setup(pieces[i], cell, layout.OutlineThickness());
    outline.SetColor(kOutlineColor);
  }

  const float labelBottom =
      static_cast<float>(layout.height - layout.LabelTop(index) - layout.labelBand);
  const auto labelWidth = static_cast<float>(layout.tileWidth - layout.padding);
  // The label is inset by half a padding on each side of the tile: with a tile 440 wide, padding
  // 20 and the board at 20, it runs from 10 to 430.
  const float labelLeft = left - static_cast<float>(layout.padding) / 2;
  GameObject& labelObject = Place(scene, Format("Name {0}", index), sheet, {labelLeft, labelBottom},
                                  {labelWidth, static_cast<float>(layout.labelBand)});
  const FittedName fitted = FitName(entry.name, layout.fontSize, kSmallestName, labelWidth);
  Text& label = labelObject.AddComponent<Text>();
  label.raycastTarget = false;
  label.SetText(fitted.text);
  label.SetFontSize(fitted.fontSize);
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.SetColor(kLabelColor);
}

}  // namespace

FittedName FitName(const std::string& name, float fontSize, float smallest, float width) {
  UISystem* ui = UISystem::TryGet();
  FontProvider* fonts = ui != nullptr ? ui->fonts() : nullptr;
  if (fonts == nullptr) return {name, fontSize};
  const float measured = fonts->MeasureText(name, fontSize).x;
  if (measured <= width) return {name, fontSize};
  // Assumes width grows with font size: 400 wide at size 24 in a width of 200 gives 12, but 800
  // wide gives 6, raised to a `smallest` of 10. Measured again below, since the raised size may
  // still be too wide.
  const float size = std::max(smallest, fontSize * width / measured);
  if (fonts->MeasureText(name, size).x <= width) return {name, size};
  // Drop whole UTF-8 characters from the front until it fits.
  const std::string ellipsis = "…";
  std::size_t start = 0;
  while (start < name.size()) {
    // Bytes of the form 10xxxxxx continue a character, so a two-byte letter moves `start` by two
    // and the cut never splits it.
    do {
      ++start;
    } while (start < name.size() && (static_cast<unsigned char>(name[start]) & 0xC0) == 0x80);
    const std::string shortened = ellipsis + name.substr(start);
    if (fonts->MeasureText(shortened, size).x <= width) return {shortened, size};
  }
  // Reached when even the bare ellipsis is too wide, so the result can exceed `width`.
  return {ellipsis, size};
}

void BuildSheetScene(Scene& scene, const std::vector<SheetEntry>& entries,
                     const SheetLayout& layout) {
  GameObject& sheet = scene.CreateObject("Sheet", nullptr);
  RectTransform& rect = sheet.rectTransform();
  // The sheet's own size, not the game's reference screen: the renderer is set up to match it.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {0, 0};
  rect.pivot = {0, 0};
  rect.anchoredPosition = {0, 0};
  rect.sizeDelta = {static_cast<float>(layout.width), static_cast<float>(layout.height)};
  sheet.AddComponent<Image>().SetColor(kSheetBackground);
  for (std::size_t i = 0; i < entries.size(); ++i) AddBoard(scene, sheet, entries[i], i, layout);
}

}  // namespace quorrel::tools
