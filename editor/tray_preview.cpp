/*
 * Draws a draft's pieces in a grid of tray cells. Show only remembers the draft and marks the mesh
 * as out of date; OnPopulateMesh reads the draft when it builds the mesh, so Show is needed again
 * after each edit.
 */
#include "editor/tray_preview.h"

#include "board/game_area.h"
#include "engine/rect_transform.h"
#include "engine/ui/palette.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel {

void TrayPreview::Show(const LevelDraft& draft) {
  draft_ = &draft;
  SetVerticesDirty();
}

void TrayPreview::OnPopulateMesh(VertexHelper& vh) {
  // Cleared before the early returns, so a draft that cannot be drawn leaves an empty tray.
  vh.Clear();
  if (draft_ == nullptr || draft_->pieces().empty()) return;
  // The pieces pass through level text and LevelData, so their triangles and bounds come from the
  // level loader.
  const Result<std::string> text = draft_->LevelText(0);
  if (!text) return;
  LevelData level(MakeTextResource("draft", text.value()), "draft", 0);
  const auto& pieces = level.PolygonDatas();
  const auto count = static_cast<std::int32_t>(pieces.size());
  const GameArea::TrayGrid grid = GameArea::TrayGridSize(count, kPiecesInRow);
  const Rect r = rectTransform().rect();
  const Vector2 cellSize{r.width / static_cast<float>(grid.columns),
                         r.height / static_cast<float>(grid.rows)};
  // A cell's margin, so neighbouring pieces do not touch.
  const Vector2 room{cellSize.x * 0.85f, cellSize.y * 0.85f};
  for (std::int32_t i = 0; i < count; ++i) {
    const PolygonData& piece = pieces[static_cast<std::size_t>(i)];
    const Vector2 size = piece.gridBounds.size();
    const float scale = GameArea::TrayScale(room, size);
    const auto column = static_cast<float>(i % grid.columns);
    const auto row = static_cast<float>(i / grid.columns);  // the first row at the top
    // With 5 columns and 2 rows in 680 by 150, piece 6 has column 1 and row 1: its centre is 204
    // from the left and 37.5 from the bottom.
    const Vector2 centre{r.x + (column + 0.5f) * cellSize.x,
                         r.y + r.height - (row + 0.5f) * cellSize.y};
    const Vector2 origin{centre.x - size.x * scale / 2, centre.y - size.y * scale / 2};
    Color colour = palette::kAccents[i % palette::kAccentCount];
    colour.a = 0.75f;  // as the board shows the piece
    const Color32 fill = Color32::FromColor(colour);
    for (const TriangleData& t : piece.triangles) {
      // Taken before the three vertices are added, so it is the index of the first.
      const auto base = static_cast<std::uint32_t>(vh.currentVertCount());
      for (const Vector2& p : {t.p1, t.p2, t.p3})
        vh.AddVert({origin.x + p.x * scale, origin.y + p.y * scale, 0}, fill, {0, 0, 0, 0});
      vh.AddTriangle(base, base + 1, base + 2);
    }
  }
}

}  // namespace quorrel
