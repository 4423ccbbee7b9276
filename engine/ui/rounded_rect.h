#pragma once
// A rounded rectangle drawn as a mesh: a fan over the outline of its four arcs, with a thin
// feathered rim that fades to transparent so the edge stays smooth at any window size, an
// optional border of its own colour and an optional soft shadow under it. Cards, buttons, pills,
// progress bars and badges are all made of it.
//
// The shadow is a part of its own, drawn first: nine quads over a nine-slice texture of the UI
// system's (engine/ui/shadow_textures.h). Without a texture source it is two feathered layers in
// the shape's own mesh, which look the same.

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

  void OnPopulateMesh(VertexHelper& vh) override;

  // Nine quads over the rectangle `r` grown by the far feather, mapping a slice texture's corners
  // (`corner` texels of its `side`) to its corners and stretching its middle row and column
  // between them, in colour `c`.
  static void AddNineSlice(VertexHelper& vh, const Rect& r, int corner, int side, Color32 c);

  // The outline builder, for other graphics: a filled rounded rectangle with a rim of `feather`
  // units fading from `color` to transparent outside `r`.
  static void AddRoundedRect(VertexHelper& vh, const Rect& r, float radius, Color32 color,
                             float feather);
  // A ring between the outline of `r` and the same outline moved `width` inward.
  static void AddRoundedRing(VertexHelper& vh, const Rect& r, float radius, float width,
                             Color32 color);

 protected:
  void BuildParts(std::vector<MeshPart>& parts) override;

 private:
  // The corner radius of the rectangle `r`: the one set, within half its shorter side.
  float RadiusFor(const Rect& r) const;

  float radius_ = 18;
  Color borderColor_ = Color::Clear();
  float borderWidth_ = 0;
  bool shadow_ = false;
  bool shadowInMesh_ = false;  // the shadow's layers go into the shape's mesh (no texture source)
  VertexHelper shadowHelper_;
};

}  // namespace quorrel
