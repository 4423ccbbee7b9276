/*
 * Fills the panel's rectangle with triangles: a full-height middle column, a strip at either side
 * shortened by the radius at top and bottom, and a quarter-circle fan in the four gaps that
 * leaves. The pieces meet without overlapping, so a half-transparent colour stays even.
 */
#include "ads/house/rounded_panel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorrel {

namespace {
constexpr int kSegmentsPerCorner = 8;
}

void RoundedPanel::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect& r = layoutRect();
  const float w = r.width;
  const float h = r.height;
  if (w <= 0 || h <= 0) return;
  // More than half the shorter side would make the pieces cross, so a radius of 40 on a 250 by 56
  // panel becomes 28.
  const float rad = std::clamp(radius, 0.0f, std::min(w, h) / 2);
  const Color32 c = vertexColor();
  // Every vertex takes the texture coordinate of its place in the rectangle.
  const auto add = [&](float x, float y) {
    vh.AddVert({x, y, 0}, c, {(x - r.xMin()) / w, (y - r.yMin()) / h, 0, 0});
    return static_cast<std::uint32_t>(vh.currentVertCount() - 1);
  };
  const auto quad = [&](float x0, float y0, float x1, float y1) {
    // A 64 by 64 panel with radius 32 drops all three rectangles here and is drawn by the fans
    // alone.
    if (x1 <= x0 || y1 <= y0) return;
    const auto a = add(x0, y0);
    const auto b = add(x0, y1);
    const auto d = add(x1, y1);
    const auto e = add(x1, y0);
    vh.AddTriangle(a, b, d);
    vh.AddTriangle(d, e, a);
  };
  quad(r.xMin() + rad, r.yMin(), r.xMax() - rad, r.yMax());        // middle column
  quad(r.xMin(), r.yMin() + rad, r.xMin() + rad, r.yMax() - rad);  // left
  quad(r.xMax() - rad, r.yMin() + rad, r.xMax(), r.yMax() - rad);  // right
  if (rad <= 0) return;
  // The order matters: corner times 90 degrees is where a fan's arc starts, so corner 0 is top
  // right (0 to 90) and corner 1 top left (90 to 180).
  const Vector2 centres[4] = {{r.xMax() - rad, r.yMax() - rad},
                              {r.xMin() + rad, r.yMax() - rad},
                              {r.xMin() + rad, r.yMin() + rad},
                              {r.xMax() - rad, r.yMin() + rad}};
  for (int corner = 0; corner < 4; ++corner) {
    const Vector2 o = centres[corner];
    const auto centre = add(o.x, o.y);
    for (int s = 0; s < kSegmentsPerCorner; ++s) {
      const float a0 = (static_cast<float>(corner) + static_cast<float>(s) / kSegmentsPerCorner) *
                       std::numbers::pi_v<float> / 2;
      const float a1 =
          (static_cast<float>(corner) + static_cast<float>(s + 1) / kSegmentsPerCorner) *
          std::numbers::pi_v<float> / 2;
      const auto p0 = add(o.x + rad * std::cos(a0), o.y + rad * std::sin(a0));
      const auto p1 = add(o.x + rad * std::cos(a1), o.y + rad * std::sin(a1));
      vh.AddTriangle(centre, p0, p1);
    }
  }
}

}  // namespace quorrel
