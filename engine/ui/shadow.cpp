/*
 * Draws tinted, shifted copies of a graphic's mesh beneath it by rewriting the mesh in ModifyMesh.
 * The setters and enabling or disabling only mark the graphic's vertices dirty; the new look
 * appears when its mesh is next built.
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

void Shadow::SetSecondLayer(Color color, Vector2 distance) {
  if (color == secondColor_ && distance == secondDistance_) return;
  secondColor_ = color;
  secondDistance_ = distance;
  MarkGraphic();
}

void Shadow::MarkGraphic() {
  if (Graphic* g = gameObject().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::ModifyMesh(VertexHelper& vh) {
  // The copies go first so they are drawn under the original, the fainter one lowest.
  Mesh& mesh = vh.mesh();
  const std::size_t count = mesh.vertices.size();
  const std::size_t indexCount = mesh.indices.size();
  struct Layer {
    Color color;
    Vector2 distance;
  };
  std::vector<Layer> layers;
  if (secondColor_.a > 0) layers.push_back({secondColor_, secondDistance_});
  layers.push_back({effectColor_, effectDistance_});
  std::vector<UIVertex> vertices;
  vertices.reserve(count * (layers.size() + 1));
  std::vector<std::uint32_t> indices;
  indices.reserve(indexCount * (layers.size() + 1));
  auto addCopy = [&](const Layer* layer) {
    // Each copy's indices must point at its own vertices: for a quad of 4 vertices and two layers,
    // the bases are 0, 4 and 8.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < indexCount; ++i) indices.push_back(mesh.indices[i] + base);
    if (layer == nullptr) {
      vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
      return;
    }
    const Color32 tint = Color32::FromColor(layer->color);
    for (const UIVertex& v : mesh.vertices) {
      UIVertex s = v;
      s.position.x += layer->distance.x;
      s.position.y += layer->distance.y;
      // The tint replaces the vertex colour, but the alphas multiply, so a faded graphic fades its
      // shadow too. Adding 127 rounds to nearest: 128 and 128 give 64.
      s.color = {
          tint.r, tint.g, tint.b,
          static_cast<std::uint8_t>((static_cast<unsigned>(tint.a) * v.color.a + 127) / 255)};
      vertices.push_back(s);
    }
  };
  for (const Layer& layer : layers) addCopy(&layer);
  addCopy(nullptr);
  // Replaced only after the last copy, since addCopy reads the original mesh throughout.
  mesh.vertices = std::move(vertices);
  mesh.indices = std::move(indices);
}

}  // namespace quorrel
