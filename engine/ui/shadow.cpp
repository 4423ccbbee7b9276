/*
 * Builds the shadow by doubling the mesh that ModifyMesh is handed, so the shifted, tinted copy
 * and the original share one vertex list. The setters and enabling or disabling only mark the
 * graphic; the change shows at its next rebuild.
 */
#include "engine/ui/shadow.h"

#include "engine/game_object.h"

namespace quorrel {

void Shadow::SetEffectColor(Color color) {
  if (color == effectColor_) return;
  effectColor_ = color;
  MarkGraphic();
}

void Shadow::SetEffectDistance(Vector2 distance) {
  if (distance == effectDistance_) return;
  effectDistance_ = distance;
  MarkGraphic();
}

void Shadow::MarkGraphic() {
  if (Graphic* g = gameObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  // The copy goes first so it is drawn under the original.
  Mesh& mesh = vh.mesh();
  const std::size_t count = mesh.vertices.size();
  const std::size_t indexCount = mesh.indices.size();
  std::vector<UIVertex> vertices;
  vertices.reserve(count * 2);
  const Color32 tint = Color32::FromColor(effectColor_);
  for (const UIVertex& v : mesh.vertices) {
    UIVertex s = v;
    s.position.x += effectDistance_.x;
    s.position.y += effectDistance_.y;
    // Adding 127 rounds the alpha to the nearest value: tint 128 and vertex 100 give (12800 + 127)
    // / 255 = 50.
    s.color = {tint.r, tint.g, tint.b,
               static_cast<std::uint8_t>((static_cast<unsigned>(tint.a) * v.color.a + 127) / 255)};
    vertices.push_back(s);
  }
  vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
  // The old indices, left unchanged, now address the shifted copies at the front. With 4 vertices,
  // index 2 draws the shadow and 6 the original.
  std::vector<std::uint32_t> indices(mesh.indices);
  indices.reserve(indexCount * 2);
  for (std::size_t i = 0; i < indexCount; ++i)
    indices.push_back(mesh.indices[i] + static_cast<std::uint32_t>(count));
  mesh.vertices = std::move(vertices);
  mesh.indices = std::move(indices);
}

}  // namespace quorrel
