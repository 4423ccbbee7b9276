#include "engine/ui/rounded_rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/palette.h"
#include "engine/ui/shadow_textures.h"
#include "engine/ui/ui_system.h"

namespace quorrel {

namespace {

// Half a reference unit of fade on the edge: about one pixel at the reference size, less than
// that on a larger window, so the edge looks drawn rather than stepped.
constexpr float kEdgeFeather = 1.0f;

// Points on the outline, counter-clockwise from the right end of the lower-right arc, each with
// its outward direction (for rims and rings).
struct OutlinePoint {
  Vector2 position;
  Vector2 normal;
};

int SegmentsFor(float radius) {
  // Enough steps that a chord never strays more than a fraction of a unit from the arc.
  return std::clamp(static_cast<int>(std::ceil(std::sqrt(std::max(radius, 0.0f)) * 1.6f)), 2, 24);
}

template <typename Visit>
void ForOutline(const Rect& r, float radius, Visit visit) {
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  const int segments = SegmentsFor(radius);
  const Vector2 centres[4] = {{r.xMax() - radius, r.yMin() + radius},
                              {r.xMax() - radius, r.yMax() - radius},
                              {r.xMin() + radius, r.yMax() - radius},
                              {r.xMin() + radius, r.yMin() + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    const float start = static_cast<float>(corner - 1) * std::numbers::pi_v<float> / 2;
    for (int i = 0; i <= segments; ++i) {
      const float angle = start + static_cast<float>(i) / static_cast<float>(segments) *
                                      std::numbers::pi_v<float> / 2;
      const Vector2 normal{std::cos(angle), std::sin(angle)};
      visit(OutlinePoint{centres[corner] + normal * radius, normal});
    }
  }
}

Color32 Transparent(Color32 c) {
  c.a = 0;
  return c;
}

}  // namespace

void RoundedRect::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  SetVerticesDirty();
}

void RoundedRect::SetBorder(Color color, float width) {
  if (color == borderColor_ && width == borderWidth_) return;
  borderColor_ = color;
  borderWidth_ = width;
  SetVerticesDirty();
}

void RoundedRect::SetShadow(bool on) {
  if (on == shadow_) return;
  shadow_ = on;
  SetVerticesDirty();
}

void RoundedRect::AddRoundedRect(VertexHelper& vh, const Rect& r, float radius, Color32 color,
                                 float feather) {
  if (r.width <= 0 || r.height <= 0) return;
  const auto centre = static_cast<std::uint32_t>(vh.currentVertCount());
  vh.AddVert({r.center().x, r.center().y, 0}, color, {0.5f, 0.5f, 0, 0});
  const auto first = static_cast<std::uint32_t>(vh.currentVertCount());
  // Inner (full colour) and outer (faded) vertex for every outline point.
  ForOutline(r, radius, [&](const OutlinePoint& p) {
    const Vector2 outer = p.position + p.normal * feather;
    vh.AddVert({p.position.x, p.position.y, 0}, color, {0, 0, 0, 0});
    vh.AddVert({outer.x, outer.y, 0}, Transparent(color), {0, 0, 0, 0});
  });
  const auto count = (static_cast<std::uint32_t>(vh.currentVertCount()) - first) / 2;
  // The fan first, then the rim: the fan is opaque wherever the colour is, the rim never, and the
  // two cover no pixel in common, so in this order a renderer draws each in one run.
  for (std::uint32_t i = 0; i < count; ++i)
    vh.AddTriangle(centre, first + 2 * i, first + 2 * ((i + 1) % count));
  if (feather <= 0) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t inner = first + 2 * i;
    const std::uint32_t innerNext = first + 2 * ((i + 1) % count);
    vh.AddTriangle(inner, inner + 1, innerNext + 1);
    vh.AddTriangle(inner, innerNext + 1, innerNext);
  }
}

void RoundedRect::AddRoundedRing(VertexHelper& vh, const Rect& r, float radius, float width,
                                 Color32 color) {
  if (r.width <= 0 || r.height <= 0 || width <= 0) return;
  const auto first = static_cast<std::uint32_t>(vh.currentVertCount());
  ForOutline(r, radius, [&](const OutlinePoint& p) {
    const Vector2 inner = p.position - p.normal * width;
    vh.AddVert({p.position.x, p.position.y, 0}, color, {0, 0, 0, 0});
    vh.AddVert({inner.x, inner.y, 0}, color, {0, 0, 0, 0});
  });
  const auto count = (static_cast<std::uint32_t>(vh.currentVertCount()) - first) / 2;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t a = first + 2 * i;
    const std::uint32_t b = first + 2 * ((i + 1) % count);
    vh.AddTriangle(a, a + 1, b + 1);
    vh.AddTriangle(a, b + 1, b);
  }
}

float RoundedRect::RadiusFor(const Rect& r) const {
  return std::min(radius_, std::min(r.width, r.height) / 2);
}

void RoundedRect::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = layoutRect();
  const float radius = RadiusFor(r);
  const Color32 c = vertexColor();
  if (shadowInMesh_) {
    // Two feathered layers, scaled by the shape's own opacity so a fading card fades its shadow.
    auto tinted = [&](Color shade) {
      Color32 s = Color32::FromColor(shade);
      s.a = static_cast<std::uint8_t>((static_cast<unsigned>(s.a) * c.a + 127) / 255);
      return s;
    };
    const Vector2 o = palette::kShadowOffset;
    const Rect moved{r.x + o.x, r.y + o.y, r.width, r.height};
    AddRoundedRect(vh, moved, radius, tinted(palette::kShadowFar), kShadowFarFeather);
    AddRoundedRect(vh, moved, radius, tinted(palette::kShadowNear), kShadowNearFeather);
  }
  AddRoundedRect(vh, r, radius, c, kEdgeFeather);
  if (borderWidth_ > 0 && borderColor_.a > 0) {
    AddRoundedRing(vh, r, radius, borderWidth_, Color32::FromColor(borderColor_));
  }
}

void RoundedRect::AddNineSlice(VertexHelper& vh, const Rect& r, int corner, int side, Color32 c) {
  const float feather = kShadowFarFeather;
  const float grown[2][2] = {{r.xMin() - feather, r.xMax() + feather},
                             {r.yMin() - feather, r.yMax() + feather}};
  const auto c0 = static_cast<float>(corner);
  const auto n = static_cast<float>(side);
  // Edges of the three columns and rows, on screen and in the texture; the texture's rows run
  // upward from its bottom row, as the UI's coordinates do (it is symmetric in any case).
  float at[2][4];
  for (int axis = 0; axis < 2; ++axis) {
    at[axis][0] = grown[axis][0];
    at[axis][1] = grown[axis][0] + c0;
    at[axis][2] = grown[axis][1] - c0;
    at[axis][3] = grown[axis][1];
  }
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const float x0 = at[0][column];
      const float x1 = at[0][column + 1];
      const float y0 = at[1][row];
      const float y1 = at[1][row + 1];
      if (x1 <= x0 || y1 <= y0) continue;  // a straight part of no length
      // Each third's texels: a corner, the middle texel of the three, the other corner.
      const auto from = [&](int third) {
        return third == 0 ? 0.0f : (third == 1 ? (c0 + 1) / n : (c0 + 3) / n);
      };
      const auto to = [&](int third) {
        return third == 0 ? c0 / n : (third == 1 ? (c0 + 2) / n : 1.0f);
      };
      AddQuad(vh, Rect::MinMax(x0, y0, x1, y1),
              Rect::MinMax(from(column), from(row), to(column), to(row)), c);
    }
  }
}

void RoundedRect::BuildParts(std::vector<MeshPart>& parts) {
  const Rect r = layoutRect();
  const ShadowTextures::Slice* slice = nullptr;
  if (shadow_ && r.width > 0 && r.height > 0) {
    // The slice's corners are whole units: the nearest radius the shape can take.
    const int radius = std::min(static_cast<int>(std::lround(RadiusFor(r))),
                                static_cast<int>(std::floor(std::min(r.width, r.height) / 2)));
    if (UISystem* ui = UISystem::TryGet(); ui != nullptr && ui->textures() != nullptr)
      slice = ui->shadows().For(radius);
  }
  shadowInMesh_ = shadow_ && slice == nullptr;
  Graphic::BuildParts(parts);
  if (slice == nullptr) return;
  // The shadow first, so the shape is drawn over it; white, so the texture's black shows, at the
  // shape's own opacity.
  parts.insert(parts.begin(), MeshPart{});
  shadowHelper_.Clear();
  const Vector2 o = palette::kShadowOffset;
  Color32 tint{255, 255, 255, vertexColor().a};
  AddNineSlice(shadowHelper_, Rect{r.x + o.x, r.y + o.y, r.width, r.height}, slice->corner,
               slice->side, tint);
  std::swap(parts[0].mesh, shadowHelper_.mesh());
  parts[0].texture = slice->texture;
}

}  // namespace quorrel
