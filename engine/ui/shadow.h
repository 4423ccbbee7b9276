#pragma once
// A drop shadow: draws a copy of its graphic's mesh under it, moved by `effectDistance` and
// tinted with `effectColor` (its alpha times the vertex alpha); optionally a second, fainter
// copy under that one.

#include "engine/ui/graphic.h"

namespace quorrel {

class Shadow : public Behaviour, public IMeshModifier {
 public:
  Color effectColor() const { return effectColor_; }
  void SetEffectColor(Color color);
  Vector2 effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 distance);

  // A fainter second copy under the first, for a softer edge (alpha 0: none).
  Color secondColor() const { return secondColor_; }
  Vector2 secondDistance() const { return secondDistance_; }
  void SetSecondLayer(Color color, Vector2 distance);

  void ModifyMesh(VertexHelper& vh) override;
  void OnEnable() override { MarkGraphic(); }
  void OnDisable() override { MarkGraphic(); }

 private:
  void MarkGraphic();
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  Color secondColor_ = Color::Clear();
  Vector2 secondDistance_;
};

}  // namespace quorrel
