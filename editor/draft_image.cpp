/*
 * Draws a LevelDraft as a single mesh of flat coloured triangles. Show keeps a pointer to the
 * draft with the two tool marks and asks for a redraw; OnPopulateMesh then rebuilds everything
 * from the draft as it stands at that moment. Grid points reach pixels through At and cell, so the
 * drawing follows the rectangle's size. What is added later in the mesh covers what came before.
 */
#include "editor/draft_image.h"

#include <algorithm>
#include <cmath>

#include "engine/rect_transform.h"
#include "engine/ui/palette.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel {

void DraftImage::Show(const LevelDraft& draft, std::optional<GridPoint> cutFrom,
                      std::optional<std::size_t> joinFirst) {
  draft_ = &draft;
  cutFrom_ = cutFrom;
  joinFirst_ = joinFirst;
  SetVerticesDirty();
}

// Taken from the width alone, so the rectangle has to be square for the rows to fit: 640 pixels
// over 8 cells give 80. LevelDraft keeps its grid size at 1 or more, so the division holds.
float DraftImage::cell() const {
  if (draft_ == nullptr) return 0;
  return rectTransform().rect().width / static_cast<float>(draft_->gridSize());
}

Vector2 DraftImage::At(GridPoint p) const {
  const Rect r = rectTransform().rect();
  return {r.x + static_cast<float>(p.x) * cell(), r.y + static_cast<float>(p.y) * cell()};
}

void DraftImage::AddLine(VertexHelper& vh, Vector2 a, Vector2 b, float width,
                         Color32 colour) const {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Two equal points have no direction, and the division by length below would fail.
  if (length <= 0) return;
  // The line's normal, scaled to half the width: from (0,0) to (10,0) at width 2 it is (0,1), so
  // the quad reaches from y = -1 to y = 1.
  const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
  const auto base = static_cast<std::uint32_t>(vh.currentVertCount());
  vh.AddVert({a.x + nx, a.y + ny, 0}, colour, {0, 0, 0, 0});
  vh.AddVert({b.x + nx, b.y + ny, 0}, colour, {0, 0, 0, 0});
  vh.AddVert({b.x - nx, b.y - ny, 0}, colour, {0, 0, 0, 0});
  vh.AddVert({a.x - nx, a.y - ny, 0}, colour, {0, 0, 0, 0});
  vh.AddTriangle(base, base + 1, base + 2);
  vh.AddTriangle(base + 2, base + 3, base);
}

void DraftImage::AddDot(VertexHelper& vh, Vector2 at, float size, Color32 colour) const {
  AddQuad(vh, Rect(at.x - size / 2, at.y - size / 2, size, size), Rect(0, 0, 0, 0), colour);
}

void DraftImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (draft_ == nullptr) return;
  const Rect r = rectTransform().rect();
  const int n = draft_->gridSize();
  AddQuad(vh, r, Rect(0, 0, 0, 0), Color32::FromColor(palette::kSurface));
  // The pieces, filled through the same triangles the level file will hold.
  if (const Result<std::string> text = draft_->LevelText(0)) {
    // When the draft gives no level text the fills are left out, but the lines, outlines and dots
    // below are still drawn.
    LevelData level(MakeTextResource("draft", text.value()), "draft", 0);
    const auto& pieces = level.PolygonDatas();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      Color fill = palette::kAccents[i % palette::kAccentCount];
      fill.a = 0.75f;
      const Color32 c = Color32::FromColor(fill);
      // Triangle points are relative to their piece's bounds, so the bounds' corner is added
      // first: with r.x = -320, bounds at x = 2 and 80 pixels a cell, the origin is -160.
      const Vector2 origin{r.x + pieces[i].gridBounds.x * cell(),
                           r.y + pieces[i].gridBounds.y * cell()};
      for (const TriangleData& t : pieces[i].triangles) {
        const auto base = static_cast<std::uint32_t>(vh.currentVertCount());
        for (const Vector2& p : {t.p1, t.p2, t.p3})
          vh.AddVert({origin.x + p.x * cell(), origin.y + p.y * cell(), 0}, c, {0, 0, 0, 0});
        vh.AddTriangle(base, base + 1, base + 2);
      }
    }
  }
  const Color32 line = Color32::FromColor(palette::kOutline);
  for (int i = 1; i < n; ++i) {
    AddLine(vh, At({i, 0}), At({i, n}), 2, line);
    AddLine(vh, At({0, i}), At({n, i}), 2, line);
  }
  const Color32 outline = Color32::FromColor(palette::kPieceOutline);
  for (const auto& piece : draft_->pieces()) {
    for (std::size_t c = 0; c < piece.size(); ++c)
      AddLine(vh, At(piece[c]), At(piece[(c + 1) % piece.size()]), 5, outline);
  }
  // The index was given to Show and the draft may have lost pieces since, so it is checked again
  // here.
  if (joinFirst_ && *joinFirst_ < draft_->pieces().size()) {
    const auto& piece = draft_->pieces()[*joinFirst_];
    const Color32 chosen = Color32::FromColor(palette::kStar);
    for (std::size_t c = 0; c < piece.size(); ++c)
      AddLine(vh, At(piece[c]), At(piece[(c + 1) % piece.size()]), 8, chosen);
  }
  // An eighth of a cell within limits: a cell of 80 gives 10, one of 32 gives 6, one of 200 gives
  // 14.
  const float dot = std::clamp(cell() / 8, 6.0f, 14.0f);
  const Color32 point = Color32::FromColor(palette::kMutedText);
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) AddDot(vh, At({x, y}), dot, point);
  // The outline being drawn: its edges so far, its corners, its first corner larger (press it
  // again to close the piece).
  const auto& drawing = draft_->drawing();
  const Color32 ink = Color32::FromColor(palette::kStar);
  // Written as c + 1 < size because size - 1 would wrap round on an empty drawing. No edge joins
  // the last corner to the first while the outline is open.
  for (std::size_t c = 0; c + 1 < drawing.size(); ++c)
    AddLine(vh, At(drawing[c]), At(drawing[c + 1]), 6, ink);
  for (std::size_t c = 0; c < drawing.size(); ++c)
    AddDot(vh, At(drawing[c]), c == 0 ? dot * 2.2f : dot * 1.6f, ink);
  if (cutFrom_) AddDot(vh, At(*cutFrom_), dot * 2.2f, ink);
}

}  // namespace quorrel
