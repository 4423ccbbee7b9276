#pragma once
// One piece drawn as a textured triangle mesh. The picture is laid out as if it covered the whole
// board (its shorter side equal to the board side, centred), so each piece shows the part of the
// picture under its solution position, wherever the piece is shown.

#include <memory>
#include <vector>

#include "engine/ui/graphic.h"
#include "puzzle/polygon_data.h"

namespace quorrel {

class PolygonImage : public Graphic {
 public:
  float scale = 0;  // pixels per grid unit
  const PolygonData* polygonData = nullptr;
  float boardSize = 0;        // board side in pixels
  Vector2 scaledTextureSize;  // the picture's size as laid over the board

  // The texture is set before Setup: Setup lays the picture out from its size.
  TextureHandle texture() const { return texture_; }
  void SetTexture(TextureHandle texture);
  TextureHandle mainTexture() const override { return texture_; }

  // Sizes the rectangle to piece `index` of `pieces`, lays the picture over the board and marks a
  // full redraw. The image shares the pieces, so they live as long as it shows one.
  void Setup(std::shared_ptr<const std::vector<PolygonData>> pieces, std::size_t index,
             float pixelsPerUnit, float boardPixels);
  // The same for a piece record the caller keeps alive as long as the image (a picture drawn once).
  void Setup(const PolygonData* polygon, float pixelsPerUnit, float boardPixels);

  void OnPopulateMesh(VertexHelper& vh) override;
  void AddVert(VertexHelper& vh, Vector2 trianglePoint, Vector2 pivotOffset) const;
  Vector2 GetUV(Vector2 trianglePoint) const;

 private:
  TextureHandle texture_;
  std::shared_ptr<const std::vector<PolygonData>>
      pieces_;  // what polygonData points into, when shared
};

}  // namespace quorrel
