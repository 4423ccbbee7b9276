#pragma once
// The editor's board in one mesh: the grid lines and points, each closed piece filled in its own
// colour with its outline, and the outline being drawn with its corners. Rebuilt only when the
// draft changes.

#include <optional>

#include "editor/level_draft.h"
#include "engine/ui/graphic.h"

namespace quorrel {

class DraftImage : public Graphic {
 public:
  // The draft to show; kept by reference, so it lives as long as the image shows it. A tool's
  // first press is marked: the point a cut starts from, the piece a join starts with.
  void Show(const LevelDraft& draft, std::optional<GridPoint> cutFrom = std::nullopt,
            std::optional<std::size_t> joinFirst = std::nullopt);
  // Pixels per grid unit, from the rectangle and the draft's grid.
  float cell() const;

  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void AddLine(VertexHelper& vh, Vector2 a, Vector2 b, float width, Color32 colour) const;
  void AddDot(VertexHelper& vh, Vector2 at, float size, Color32 colour) const;
  Vector2 At(GridPoint p) const;

  const LevelDraft* draft_ = nullptr;
  std::optional<GridPoint> cutFrom_;
  std::optional<std::size_t> joinFirst_;
};

}  // namespace quorrel
