#pragma once
// One frame's drawing as the draw pass hands it to a renderer: the clear colour and every mesh in
// screen coordinates with its texture, clip and alpha, in draw order. The frame loop keeps the
// list of the frame on screen; a frame whose list is the same draws and presents nothing, since
// the renderer would paint the very same pixels. Anything that changes the picture (a mesh
// rebuilt, a graphic moved, scrolled or faded, a texture swapped, an object shown or hidden, a
// clip moved) changes the list, so no frame is ever left stale.
//
// Between two lists, ChangedRegions finds where their pictures can differ: the screen bounds of
// the meshes that are not drawn alike. Everywhere else the very same meshes cover each pixel in
// the same order, so a renderer that keeps its last frame need redraw only those rectangles.

#include <cstdint>
#include <vector>

#include "engine/rect_transform.h"
#include "platform/math.h"
#include "platform/renderer.h"

namespace quorrel {

class DrawList {
 public:
  void Clear(Color clearColor);
  // A graphic's mesh in its local frame, placed on screen by `world`.
  void Add(const Mesh& local, const Affine2& world, TextureHandle texture, const Rect* clip,
           float alpha);

  // The meshes, in order (BeginFrame and EndFrame are the caller's). With `within`, only those
  // whose bounds reach into that screen rectangle.
  void DrawInto(Renderer& renderer, const Rect* within = nullptr) const;

  // Where the pictures of `before` and `after` may differ, as a few screen rectangles (empty when
  // the lists draw alike); the whole screen when the clear colours differ.
  static void ChangedRegions(const DrawList& before, const DrawList& after,
                             std::vector<Rect>& regions);

  Color clearColor() const { return clearColor_; }
  int drawCount() const { return static_cast<int>(commands_.size()); }
  bool operator==(const DrawList& other) const;

 private:
  struct Command {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    TextureHandle texture;
    bool clipped = false;
    Rect clip;
    float alpha = 1;
    Rect bounds;  // on screen, within the clip
    bool operator==(const Command&) const = default;
  };
  // The same mesh, texture, clip and alpha, wherever each list keeps its vertices.
  static bool DrawAlike(const DrawList& a, const Command& ca, const DrawList& b, const Command& cb);

  Color clearColor_;
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Command> commands_;
  mutable Mesh scratch_;  // one command's mesh as the renderer takes it
};

}  // namespace quorrel
