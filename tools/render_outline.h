#pragma once
// A piece's outline for the level pictures: its outer edges as thick dark quads, drawn over the
// fill so that neighbouring pieces of the same board stay apart by eye.

#include <vector>

#include "engine/ui/graphic.h"
#include "puzzle/polygon_data.h"

namespace quorrel::tools {

struct OutlineEdge {
  Vector2 a;
  Vector2 b;
};

// The edges of the piece's outer boundary, in grid units relative to its lower-left corner:
// every triangle side, split where another triangle's corner lies on it, that no other triangle
// shares. Generated pieces may have corners in the middle of a neighbour's side, so sides are not
// matched whole. Degenerate (zero-area) triangles are ignored.
std::vector<OutlineEdge> BoundaryEdges(const PolygonData& piece);

class PieceOutline : public Graphic {
 public:
  PieceOutline() { raycastTarget = false; }

  // The rectangle is the piece's, sized as PolygonImage::Setup sizes it; `thickness` in pixels.
  void Setup(const PolygonData& piece, float pixelsPerUnit, float thickness);
  const std::vector<OutlineEdge>& edges() const { return edges_; }

  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::vector<OutlineEdge> edges_;
  float scale_ = 0;
  float thickness_ = 0;
};

}  // namespace quorrel::tools
