/*
 * Draws one piece as triangles that sample a picture spread over the whole board. Setup fixes the
 * scale, the rectangle and the picture's laid-out size; OnPopulateMesh later reads the piece
 * record through polygonData, so that record must still exist at redraw time.
 */
#include "board/polygon_image.h"

#include <algorithm>

#include "engine/game_object.h"

namespace quorrel {

void PolygonImage::SetTexture(TextureHandle texture) {
  if (texture == texture_) return;
  texture_ = texture;
  SetVerticesDirty();
}

void PolygonImage::Setup(std::shared_ptr<const std::vector<PolygonData>> pieces, std::size_t index,
                         float pixelsPerUnit, float boardPixels) {
  // Null pieces or an index past the end give no piece, and the image then draws nothing.
  const PolygonData* piece =
      pieces != nullptr && index < pieces->size() ? &(*pieces)[index] : nullptr;
  Setup(piece, pixelsPerUnit, boardPixels);
  // Stored only now because the call above clears pieces_; until here the parameter keeps the
  // records alive.
  pieces_ = piece != nullptr ? std::move(pieces) : nullptr;
}

void PolygonImage::Setup(const PolygonData* polygon, float pixelsPerUnit, float boardPixels) {
  pieces_.reset();
  polygonData = polygon;
  scale = pixelsPerUnit;
  boardSize = boardPixels;
  if (polygonData != nullptr) {
    rectTransform().sizeDelta = {polygonData->gridBounds.width * scale,
                                 polygonData->gridBounds.height * scale};
  }
  const int m = std::min(texture_.width, texture_.height);
  if (m > 0) {
    // A 200 by 100 texture on a 400 pixel board is laid out as 800 by 400.
    scaledTextureSize = {boardSize / static_cast<float>(m) * static_cast<float>(texture_.width),
                         boardSize / static_cast<float>(m) * static_cast<float>(texture_.height)};
  } else {
    // No picture (or an empty one): lay a square over the board rather than divide by zero.
    scaledTextureSize = {boardSize, boardSize};
  }
  SetAllDirty();
}

void PolygonImage::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (polygonData == nullptr) return;
  const RectTransform& t = rectTransform();
  const Vector2 pivotOffset{t.pivot.x * t.sizeDelta.x, t.pivot.y * t.sizeDelta.y};
  std::uint32_t k = 0;
  for (const TriangleData& triangle : polygonData->triangles) {
    for (const Vector2& p : {triangle.p1, triangle.p2, triangle.p3})
      AddVert(vh, p * scale, pivotOffset);
    // Triangles share no vertices, so triangle k owns 3k to 3k + 2.
    vh.AddTriangle(3 * k, 3 * k + 1, 3 * k + 2);
    ++k;
  }
}

// q is in pixels from the piece's lower-left corner. The picture coordinate is taken before the
// pivot is subtracted, so the pivot does not shift the picture.
void PolygonImage::AddVert(VertexHelper& vh, Vector2 q, Vector2 pivotOffset) const {
  const Vector2 uv = GetUV(q);
  vh.AddVert({q.x - pivotOffset.x, q.y - pivotOffset.y, 0}, vertexColor(), {uv.x, uv.y, 0, 0});
}

Vector2 PolygonImage::GetUV(Vector2 q) const {
  const Vector2 s = scaledTextureSize;
  const Vector2 solution = polygonData != nullptr ? polygonData->gridBounds.position() : Vector2{};
  // A zero-sized layout (no board yet) samples the corner instead of making NaN coordinates.
  const float u = s.x != 0 ? ((s.x - boardSize) / 2 + q.x + solution.x * scale) / s.x : 0;
  // The first term skips the part of the picture overhanging the board. In the 800 wide layout on
  // a 400 pixel board, u runs from 200 / 800 = 0.25 at the board's left edge to 0.75 at its right;
  // v works the same way upwards.
  const float v = s.y != 0 ? ((s.y - boardSize) / 2 + q.y + solution.y * scale) / s.y : 0;
  return {u, v};
}

}  // namespace quorrel
