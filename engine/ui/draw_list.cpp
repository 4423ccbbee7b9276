/*
 * Records a frame's meshes in shared vertex and index arrays, already moved to screen coordinates,
 * and plays them back one command at a time. Clear empties the list, Add appends a mesh with its
 * draw settings, and DrawInto copies each command's slice into a single scratch mesh for the
 * renderer.
 */
#include "engine/ui/draw_list.h"

namespace quorrel {

void DrawList::Clear(Color clearColor) {
  clearColor_ = clearColor;
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

void DrawList::Add(const Mesh& local, const Affine2& world, TextureHandle texture, const Rect* clip,
                   float alpha) {
  Command command;
  command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  command.vertexCount = static_cast<std::uint32_t>(local.vertices.size());
  command.firstIndex = static_cast<std::uint32_t>(indices_.size());
  command.indexCount = static_cast<std::uint32_t>(local.indices.size());
  command.texture = texture;
  command.clipped = clip != nullptr;
  if (clip != nullptr) command.clip = *clip;
  command.alpha = alpha;
  // The loop variable is a copy, so the graphic's cached mesh stays in its local frame.
  for (UIVertex v : local.vertices) {
    const Vector2 p = world.Apply({v.position.x, v.position.y});
    v.position.x = p.x;
    v.position.y = p.y;
    vertices_.push_back(v);
  }
  // Indices stay relative to their own mesh. DrawInto hands over each slice as a mesh starting at
  // vertex 0, so adding firstVertex here would point past its end.
  indices_.insert(indices_.end(), local.indices.begin(), local.indices.end());
  commands_.push_back(command);
}

void DrawList::DrawInto(Renderer& renderer) const {
  for (const Command& c : commands_) {
    const auto vertices = vertices_.begin() + c.firstVertex;
    const auto indices = indices_.begin() + c.firstIndex;
    scratch_.vertices.assign(vertices, vertices + c.vertexCount);
    scratch_.indices.assign(indices, indices + c.indexCount);
    renderer.DrawMesh(scratch_, c.texture, c.clipped ? &c.clip : nullptr, c.alpha);
  }
}

bool DrawList::operator==(const DrawList& other) const {
  return clearColor_ == other.clearColor_ && commands_ == other.commands_ &&
         indices_ == other.indices_ && vertices_ == other.vertices_;
}

}  // namespace quorrel
