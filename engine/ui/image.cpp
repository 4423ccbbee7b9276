/*
 * Turns a texture, a UV rectangle and a fill setting into a quad or a triangle fan. A setter that
 * sees a real change stores it and marks the vertices dirty, and OnPopulateMesh later builds the
 * mesh from the stored state. It takes the target rectangle from DrawRect, then draws a full quad,
 * nothing, a cropped quad or the fan from AddRadial.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/game_object.h"

namespace quorrel {

void Image::SetTexture(TextureHandle texture) {
  if (texture == texture_) return;
  texture_ = texture;
  SetVerticesDirty();
}

void Image::SetUvRect(const Rect& uv) {
  if (uv == uvRect_) return;
  uvRect_ = uv;
  SetVerticesDirty();
}

void Image::SetType(Type type) {
  if (type == type_) return;
  type_ = type;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
  if (method == fillMethod_) return;
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetFillOrigin(FillOrigin origin) {
  if (origin == fillOrigin_) return;
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
  if (clockwise == fillClockwise_) return;
  fillClockwise_ = clockwise;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // NaN becomes 0 here because std::clamp would let it through, and as NaN never equals itself
  // each later call with it would mark the vertices dirty again.
  amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (!texture_) return;
  rectTransform().sizeDelta = {static_cast<float>(texture_.width) * uvRect_.width,
                               static_cast<float>(texture_.height) * uvRect_.height};
  // A stretched rectangle keeps its anchors; the native size is what it shows.
  rectTransform().anchorMax = rectTransform().anchorMin;
  SetVerticesDirty();
}

Rect Image::DrawRect() const {
  Rect r = layoutRect();
  if (!preserveAspect || !texture_ || r.width <= 0 || r.height <= 0) return r;
  const float w = static_cast<float>(texture_.width) * uvRect_.width;
  const float h = static_cast<float>(texture_.height) * uvRect_.height;
  if (w <= 0 || h <= 0) return r;
  const float textureAspect = w / h;
  const float rectAspect = r.width / r.height;
  // A 200 by 100 texture in a 100 by 100 rectangle has aspect 2 against 1, so it keeps the width,
  // gets a height of 50 and moves up by 25.
  if (textureAspect > rectAspect) {
    const float height = r.width / textureAspect;
    return {r.x, r.y + (r.height - height) / 2, r.width, height};
  }
  const float width = r.height * textureAspect;
  return {r.x + (r.width - width) / 2, r.y, width, r.height};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = DrawRect();
  const Color32 c = vertexColor();
  // A complete fill takes the plain quad whatever the method, so AddRadial only gets amounts
  // strictly between 0 and 1.
  if (type_ == Type::Simple || fillAmount_ >= 1) {
    AddQuad(vh, r, uvRect_, c);
    return;
  }
  if (fillAmount_ <= 0) return;
  if (fillMethod_ == FillMethod::Radial360) {
    AddRadial(vh, r, c);
    return;
  }
  // A bar: the part of the rectangle (and of the texture) from the origin edge.
  Rect part = r;
  Rect uv = uvRect_;
  const float f = fillAmount_;
  // Rectangle and UVs shrink by the same fraction, which crops the texture instead of squeezing
  // it. At 0.25 from the right, a rectangle 200 wide keeps its last 50 units and the last quarter
  // of the UV width.
  if (fillMethod_ == FillMethod::Horizontal) {
    part.width = r.width * f;
    uv.width = uvRect_.width * f;
    if (fillOrigin_ == 1) {
      part.x = r.xMax() - part.width;
      uv.x = uvRect_.xMax() - uv.width;
    }
  } else {
    part.height = r.height * f;
    uv.height = uvRect_.height * f;
    if (fillOrigin_ == 1) {
      part.y = r.yMax() - part.height;
      uv.y = uvRect_.yMax() - uv.height;
    }
  }
  AddQuad(vh, part, uv, c);
}

void Image::AddRadial(VertexHelper& vh, const Rect& r, Color32 c) const {
  // A fan from the centre to points on the rectangle's edge, from the origin side around by
  // fillAmount of a turn.
  const Vector2 centre = r.center();
  const Vector2 half{r.width / 2, r.height / 2};
  constexpr double kPi = std::numbers::pi;
  const double startAngles[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const double start = startAngles[std::clamp(fillOrigin_, 0, 3)];
  // Angles grow counter-clockwise with y up, so clockwise is a negative sweep: origin 0 at 0.25
  // clockwise runs from the bottom to the left.
  const double sweep = 2 * kPi * fillAmount_ * (fillClockwise_ ? -1 : 1);
  const int segments = std::max(1, static_cast<int>(std::ceil(64 * fillAmount_)));
  auto uvOf = [&](Vector2 p) {
    const float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
    const float v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return Vector4{uvRect_.x + u * uvRect_.width, uvRect_.y + v * uvRect_.height, 0, 0};
  };
  auto edgePoint = [&](double angle) {
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    // Scale the unit direction until it meets the rectangle's edge.
    const double sx = std::abs(dx) > 1e-9 ? half.x / std::abs(dx) : 1e30;
    const double sy = std::abs(dy) > 1e-9 ? half.y / std::abs(dy) : 1e30;
    // The smaller scale belongs to the side that is met first; the 1e30 of a direction parallel to
    // a side loses here.
    const double s = std::min(sx, sy);
    return Vector2{centre.x + static_cast<float>(dx * s), centre.y + static_cast<float>(dy * s)};
  };
  // The centre has to be vertex 0 and edge point i vertex i + 1, as the triangle indices count on
  // it; OnPopulateMesh has cleared the helper before this.
  vh.AddVert({centre.x, centre.y, 0}, c, uvOf(centre));
  for (int i = 0; i <= segments; ++i) {
    const Vector2 p = edgePoint(start + sweep * i / segments);
    vh.AddVert({p.x, p.y, 0}, c, uvOf(p));
    if (i > 0) vh.AddTriangle(0, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1));
  }
}

}  // namespace quorrel
