#pragma once
// A piece's outline: its outer edges as thick dark quads, drawn over the fill so that neighbouring
// pieces stay apart by eye even where their pictures are alike (the board and the level pictures
// both draw it).

#include <vector>

#include "engine/ui/graphic.h"
#include "puzzle/polygon_data.h"

namespace quorrel {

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

  // The rectangle is the piece's, sized as PolygonImage::Setup sizes it (whatever the anchors, so
  // an outline stretched over its piece image stays so); `thickness` in pixels.
  void Setup(const PolygonData& piece, float pixelsPerUnit, float thickness);
  float thickness() const { return thickness_; }
  // Marks a redraw only when the width changes (a piece moving between tray and board).
  void SetThickness(float thickness);
  const std::vector<OutlineEdge>& edges() const { return edges_; }

  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::vector<OutlineEdge> edges_;
  float scale_ = 0;
  float thickness_ = 0;
};

}  // namespace quorrel
