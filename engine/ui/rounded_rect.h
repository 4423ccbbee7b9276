#pragma once
// A rounded rectangle drawn as a mesh: a fan over the outline of its four arcs, with a thin
// feathered rim that fades to transparent so the edge stays smooth at any window size, an
// optional border of its own colour and an optional soft shadow (two feathered layers under it).
// Cards, buttons, pills, progress bars and badges are all made of it.

#include "engine/ui/graphic.h"

namespace quorrel {

class RoundedRect : public Graphic {
 public:
  // Corner radius in reference units; clamped to half the shorter side. kPill rounds fully.
  static constexpr float kPill = 1e6f;
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // A border drawn inside the edge (width 0: none).
  void SetBorder(Color color, float width);
  // The soft shadow under the shape (offset 0, -6; two layers of 20 % and 10 % black).
  bool shadow() const { return shadow_; }
  void SetShadow(bool on);
  // Lifts the shape over its shadow by `lift` units: the shadow falls that much lower and
  // softer (a control under the mouse).
  float shadowLift() const { return shadowLift_; }
  void SetShadowLift(float lift);

  void OnPopulateMesh(VertexHelper& vh) override;

  // The outline builder, for other graphics: a filled rounded rectangle with a rim of `feather`
  // units fading from `color` to transparent outside `r`.
  static void AddRoundedRect(VertexHelper& vh, const Rect& r, float radius, Color32 color,
                             float feather);
  // A ring between the outline of `r` and the same outline moved `width` inward.
  static void AddRoundedRing(VertexHelper& vh, const Rect& r, float radius, float width,
                             Color32 color);

 private:
  float radius_ = 18;
  Color borderColor_ = Color::Clear();
  float borderWidth_ = 0;
  bool shadow_ = false;
  float shadowLift_ = 0;
};

}  // namespace quorrel
