#pragma once
// The board's inner grid lines as thin quads centred on the cell boundaries; the board's outer
// edge gets no line. Untextured: the graphic's colour is the line colour.

#include <cstdint>

#include "engine/ui/graphic.h"

namespace quorrel {

class GridImage : public Graphic {
 public:
  GridImage() { raycastTarget = false; }

  std::int32_t gridSize() const { return gridSize_; }
  float thickness() const { return thickness_; }
  // Both mark the graphic for a full redraw.
  void GridSize(std::int32_t size);
  void Thickness(float width);

  void OnPopulateMesh(VertexHelper& vh) override;
  void AddGridLine(VertexHelper& vh, Vector2 pivotOffset, Vector2 bl, Vector2 br, Vector2 tl,
                   Vector2 tr, std::uint32_t tIndex) const;
  void AddVert(VertexHelper& vh, Vector2 vert, Vector2 pivotOffset) const;

 private:
  std::int32_t gridSize_ = 0;
  float thickness_ = 2;
};

}  // namespace quorrel
