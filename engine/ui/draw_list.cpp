/*
 * Records a frame as shared vertex and index arrays plus one command per mesh, replays it to a
 * renderer, and finds where two recordings differ on screen. Add moves a mesh's vertices to screen
 * coordinates and stores a command with the ranges it wrote, which DrawInto later copies back out.
 * ChangedRegions matches the commands of two lists from both ends and gathers the bounds of those
 * left over. Add only appends, so Clear has to come before a frame's first mesh.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui/ui_walk.h"

namespace quorrel {

namespace {

// Regions closer than this (reference units) are drawn as one: each region costs a pass over the
// meshes that reach into it.
constexpr float kMergeGap = 24;
// More regions than this are drawn as their bounding box.
constexpr std::size_t kMostRegions = 8;

Rect Union(const Rect& a, const Rect& b) {
  return Rect::MinMax(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()),
                      std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax()));
}

// Both axes must be within the gap, limits included: with overlapping heights, a rectangle ending
// at x 100 is near one starting at 124 but not one starting at 125.
bool Near(const Rect& a, const Rect& b) {
  return a.xMin() <= b.xMax() + kMergeGap && b.xMin() <= a.xMax() + kMergeGap &&
         a.yMin() <= b.yMax() + kMergeGap && b.yMin() <= a.yMax() + kMergeGap;
}

bool Empty(const Rect& r) {
  return r.width <= 0 || r.height <= 0;
}

// Adds `r` to the regions, merging it with every region it comes near.
void AddRegion(std::vector<Rect>& regions, Rect r) {
  if (Empty(r)) return;
  // Each merge takes one region out of the list, so the restarts come to an end. When the loop is
  // done, r is near none of the regions that remain.
  for (std::size_t i = 0; i < regions.size();) {
    if (Near(regions[i], r)) {
      r = Union(regions[i], r);
      regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;  // the grown rectangle may now reach others
    } else {
      ++i;
    }
  }
  regions.push_back(r);
}

}  // namespace

// The vectors keep their capacity, so refilling a list with a similar frame needs no new memory.
void DrawList::Clear(Color clearColor) {
  clearColor_ = clearColor;
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

void DrawList::Add(const Mesh& local, const Affine2& world, TextureHandle texture, const Rect* clip,
                   float alpha) {
  Command command;
  // The offsets are read before anything is appended. Indices are stored as they come, counting
  // from the mesh's own first vertex, so a command can be replayed or compared wherever its
  // vertices lie.
  command.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  command.vertexCount = static_cast<std::uint32_t>(local.vertices.size());
  command.firstIndex = static_cast<std::uint32_t>(indices_.size());
  command.indexCount = static_cast<std::uint32_t>(local.indices.size());
  command.texture = texture;
  command.clipped = clip != nullptr;
  if (clip != nullptr) command.clip = *clip;
  command.alpha = alpha;
  Vector2 lo{0, 0};
  Vector2 hi{0, 0};
  for (UIVertex v : local.vertices) {
    const Vector2 p = world.Apply({v.position.x, v.position.y});
    v.position.x = p.x;
    v.position.y = p.y;
    // The first vertex seeds the box. Growing it from 0,0 instead would stretch a mesh spanning 50
    // to 80 into bounds of 0 to 80.
    if (vertices_.size() == command.firstVertex) {
      lo = hi = p;
    } else {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    vertices_.push_back(v);
  }
  command.bounds = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
  if (clip != nullptr) command.bounds = Intersect(command.bounds, *clip);
  indices_.insert(indices_.end(), local.indices.begin(), local.indices.end());
  commands_.push_back(command);
}

void DrawList::DrawInto(Renderer& renderer, const Rect* within) const {
  for (const Command& c : commands_) {
    // A command clipped away entirely has empty bounds and is skipped here, but a full draw
    // without a rectangle still sends it.
    if (within != nullptr && (Empty(c.bounds) || Empty(Intersect(c.bounds, *within)))) continue;
    const auto vertices = vertices_.begin() + c.firstVertex;
    const auto indices = indices_.begin() + c.firstIndex;
    // The scratch mesh is refilled for every command, so its contents hold only for the length of
    // the DrawMesh call.
    scratch_.vertices.assign(vertices, vertices + c.vertexCount);
    scratch_.indices.assign(indices, indices + c.indexCount);
    renderer.DrawMesh(scratch_, c.texture, c.clipped ? &c.clip : nullptr, c.alpha);
  }
}

// Compares the cheap fields first and the vertex data last. Offsets are left out on purpose: one
// mesh added early in a list shifts the offsets of all later ones without changing how they look.
bool DrawList::DrawAlike(const DrawList& a, const Command& ca, const DrawList& b,
                         const Command& cb) {
  if (ca.vertexCount != cb.vertexCount || ca.indexCount != cb.indexCount ||
      ca.texture != cb.texture || ca.clipped != cb.clipped || ca.alpha != cb.alpha ||
      (ca.clipped && ca.clip != cb.clip) || ca.bounds != cb.bounds) {
    return false;
  }
  const auto va = a.vertices_.begin() + ca.firstVertex;
  const auto vb = b.vertices_.begin() + cb.firstVertex;
  const auto ia = a.indices_.begin() + ca.firstIndex;
  const auto ib = b.indices_.begin() + cb.firstIndex;
  return std::equal(va, va + ca.vertexCount, vb) && std::equal(ia, ia + ca.indexCount, ib);
}

void DrawList::ChangedRegions(const DrawList& before, const DrawList& after,
                              std::vector<Rect>& regions) {
  regions.clear();
  if (before.clearColor_ != after.clearColor_) {
    const Vector2 screen = Engine::CurrentScreenSize();
    regions.push_back({0, 0, screen.x, screen.y});
    return;
  }
  const std::vector<Command>& old = before.commands_;
  const std::vector<Command>& now = after.commands_;
  // What both lists start and end with is drawn alike; in between, commands are compared pair
  // by pair when both lists hold as many, else all of them count as changed.
  std::size_t head = 0;
  const std::size_t shorter = std::min(old.size(), now.size());
  while (head < shorter && DrawAlike(before, old[head], after, now[head])) ++head;
  std::size_t tail = 0;
  // The tail may not reach into the head, or a command would be matched twice. For old A B C and
  // new A X B C, head is 1 and tail is 2, which leaves only X as changed.
  while (tail < shorter - head &&
         DrawAlike(before, old[old.size() - 1 - tail], after, now[now.size() - 1 - tail])) {
    ++tail;
  }
  const std::size_t oldEnd = old.size() - tail;
  const std::size_t nowEnd = now.size() - tail;
  if (oldEnd - head == nowEnd - head) {
    for (std::size_t i = head; i < oldEnd; ++i) {
      if (DrawAlike(before, old[i], after, now[i])) continue;
      // Both places need repainting: the old one to uncover what lies beneath, the new one to show
      // the mesh.
      AddRegion(regions, old[i].bounds);
      AddRegion(regions, now[i].bounds);
    }
  } else {
    for (std::size_t i = head; i < oldEnd; ++i) AddRegion(regions, old[i].bounds);
    for (std::size_t i = head; i < nowEnd; ++i) AddRegion(regions, now[i].bounds);
  }
  if (regions.size() > kMostRegions) {
    Rect all = regions.front();
    for (const Rect& r : regions) all = Union(all, r);
    regions.assign(1, all);
  }
}

// Stricter than DrawAlike, since the commands' offsets must match too. The scratch mesh is left
// out because it only holds leftovers of the last draw.
bool DrawList::operator==(const DrawList& other) const {
  return clearColor_ == other.clearColor_ && commands_ == other.commands_ &&
         indices_ == other.indices_ && vertices_ == other.vertices_;
}

}  // namespace quorrel
