/*
 * Builds and caches a graphic's mesh. RebuildIfNeeded decides whether work is due; BuildParts then
 * runs OnPopulateMesh and the object's modifiers on a reused helper and keeps the result as the
 * single part. A colour change only marks the mesh dirty, leaving the work to the next rebuild.
 */
#include "engine/ui/graphic.h"

#include "engine/game_object.h"
#include "engine/ui/ui_system.h"

namespace quorrel {

void Graphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

bool Graphic::RebuildIfNeeded(const Rect& layoutRect) {
  if (!dirty_ && built_ && layoutRect == rect_) return false;
  // Set before building, because OnPopulateMesh reads it.
  rect_ = layoutRect;
  BuildParts(parts_);
  dirty_ = false;
  built_ = true;
  ++rebuildCount_;
  if (UISystem* ui = UISystem::TryGet()) ui->CountRebuild();
  return true;
}

bool Graphic::Rebuild() {
  return RebuildIfNeeded(rectTransform().rect());
}

const Mesh& Graphic::mesh() const {
  static const Mesh kEmpty;
  return parts_.empty() ? kEmpty : parts_.front().mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  AddQuad(vh, rect_, {0, 0, 1, 1}, vertexColor());
}

void Graphic::BuildParts(std::vector<MeshPart>& parts) {
  helper_.Clear();
  OnPopulateMesh(helper_);
  ApplyModifiers(helper_);
  parts.resize(1);
  // Swap rather than copy: the helper keeps the old buffers for the next build.
  std::swap(parts[0].mesh, helper_.mesh());
  parts[0].texture = mainTexture();
}

// Modifiers run in component order, each working on the mesh the previous one left.
void Graphic::ApplyModifiers(VertexHelper& vh) {
  for (const auto& c : gameObject().components()) {
    if (c.get() == this || !c->isActiveAndEnabled()) continue;
    if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get())) modifier->ModifyMesh(vh);
  }
}

void Graphic::AddQuad(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) {
  // Offsetting by the current count lets several quads share one helper: with 4 vertices already
  // present, the triangles are 4, 5, 6 and 6, 7, 4.
  const auto base = static_cast<std::uint32_t>(vh.currentVertCount());
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin(), 0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax(), 0, 0});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin(), 0, 0});
  vh.AddTriangle(base, base + 1, base + 2);
  vh.AddTriangle(base + 2, base + 3, base);
}

}  // namespace quorrel
