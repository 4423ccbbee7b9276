/*
 * Builds a mesh of thin bars that divide the rectangle into gridSize_ by gridSize_ cells. The
 * setters only store a value and mark the graphic dirty; the bars are worked out when
 * OnPopulateMesh runs, from the rectangle's size at that moment.
 */
#include "board/grid_image.h"

#include "engine/game_object.h"

namespace quorrel {

void GridImage::GridSize(std::int32_t size) {
  gridSize_ = size;
  SetAllDirty();
}

void GridImage::Thickness(float width) {
  thickness_ = width;
  SetAllDirty();
}

void GridImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const int n = gridSize_;
  // A size of 0 or 1 has no inner boundary, so the mesh stays empty and the divisions below never
  // see a zero.
  if (n < 2) return;
  const Rect r = rectTransform().rect();
  const float w = r.width;
  const float h = r.height;
  const Vector2 pivot = rectTransform().pivot;
  const Vector2 pivotOffset{pivot.x * w, pivot.y * h};
  const float cw = w / static_cast<float>(n);
  const float ch = h / static_cast<float>(n);
  const float half = thickness_ / 2;
  for (int i = 1; i < n; ++i) {
    // Each pass adds two quads of four vertices: for i = 2 the vertical line owns vertices 8 to 11
    // and the horizontal one 12 to 15.
    const auto b = static_cast<std::uint32_t>(8 * (i - 1));
    const float x = static_cast<float>(i) * cw;
    const float y = static_cast<float>(i) * ch;
    AddGridLine(vh, pivotOffset, {x - half, 0}, {x + half, 0}, {x - half, h}, {x + half, h}, b);
    AddGridLine(vh, pivotOffset, {0, y - half}, {w, y - half}, {0, y + half}, {w, y + half}, b + 4);
  }
}

void GridImage::AddGridLine(VertexHelper& vh, Vector2 pivotOffset, Vector2 bl, Vector2 br,
                            Vector2 tl, Vector2 tr, std::uint32_t tIndex) const {
  AddVert(vh, bl, pivotOffset);
  AddVert(vh, br, pivotOffset);
  AddVert(vh, tl, pivotOffset);
  AddVert(vh, tr, pivotOffset);
  vh.AddTriangle(tIndex, tIndex + 1, tIndex + 2);
  vh.AddTriangle(tIndex + 1, tIndex + 3, tIndex + 2);
}

void GridImage::AddVert(VertexHelper& vh, Vector2 vert, Vector2 pivotOffset) const {
  vh.AddVert({vert.x - pivotOffset.x, vert.y - pivotOffset.y, 0}, vertexColor(), {0, 0, 0, 0});
}

}  // namespace quorrel
