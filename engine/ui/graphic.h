#pragma once
// Graphics: components that draw. A graphic builds its mesh in its local frame (origin at the
// pivot) into a VertexHelper, only when marked dirty (SetVerticesDirty) or when its laid-out
// rectangle changed; the draw pass then only transforms it. Components on the same object that
// implement IMeshModifier (the drop shadow) change the mesh after it is built.

#include <vector>

#include "engine/component.h"
#include "platform/math.h"
#include "platform/renderer.h"

namespace quorrel {

class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// One textured piece of a graphic's drawing (text draws one per line).
struct MeshPart {
  Mesh mesh;
  TextureHandle texture;
};

class Graphic : public Behaviour {
 public:
  const Color& color() const { return color_; }
  // Marks the mesh dirty when the colour changes.
  virtual void SetColor(Color color);
  // The graphic's colour as stored in its vertices: channels clamped to 0..1, times 255,
  // rounded half to even.
  Color32 vertexColor() const { return Color32::FromColor(color_); }

  // An opacity the draw pass multiplies in with the opacity groups' (1: none). Unlike the
  // colour's alpha it leaves the mesh as built, so a pulse or fade that changes every frame costs
  // no rebuild.
  float drawAlpha() const { return drawAlpha_; }
  void SetDrawAlpha(float alpha) { drawAlpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }

  // Takes pointer hits over its rectangle.
  bool raycastTarget = true;

  virtual TextureHandle mainTexture() const { return {}; }

  void SetVerticesDirty() { dirty_ = true; }
  void SetAllDirty() { dirty_ = true; }
  bool isDirty() const { return dirty_; }

  // Rebuilds the mesh when dirty or when `layoutRect` differs from the last build's; true when it
  // rebuilt. The UI system calls it with the laid-out rectangle.
  bool RebuildIfNeeded(const Rect& layoutRect);
  // The same, with the current laid-out rectangle (tests, and users that need the mesh now).
  bool Rebuild();

  const std::vector<MeshPart>& parts() const { return parts_; }
  // The first part's mesh; an empty mesh when nothing was built.
  const Mesh& mesh() const;
  int rebuildCount() const { return rebuildCount_; }

  void OnEnable() override { SetVerticesDirty(); }

  // Fills the mesh (the UI system calls it through Rebuild); the default draws the rectangle as
  // one quad in the graphic's colour with texture coordinates 0..1.
  virtual void OnPopulateMesh(VertexHelper& vh);

 protected:
  // Fills the parts; the default is one part built by OnPopulateMesh and the mesh modifiers,
  // drawn with mainTexture().
  virtual void BuildParts(std::vector<MeshPart>& parts);
  // Runs the object's mesh modifiers over vh.
  void ApplyModifiers(VertexHelper& vh);
  // The rectangle of the build in progress (or the last one).
  const Rect& layoutRect() const { return rect_; }
  // A quad of `r` with texture coordinates `uv` in colour `c`.
  static void AddQuad(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c);

 private:
  Color color_ = Color::White();
  float drawAlpha_ = 1;
  std::vector<MeshPart> parts_;
  VertexHelper helper_;
  Rect rect_;
  bool dirty_ = true;
  bool built_ = false;
  int rebuildCount_ = 0;
};

}  // namespace quorrel
