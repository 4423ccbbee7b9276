/*
 * Turns anchors, pivot, offsets, scale and rotation into rectangles and affine maps between an
 * object's frame and the screen. Nothing is cached: rect() asks the parent for its rectangle, and
 * so on up to a root, which takes the screen size from the engine, while localToWorldMatrix()
 * multiplies local matrices along the same chain. A changed layout field therefore shows in the
 * next query. The setters run the layout formulas backwards, from a wanted place or size to
 * anchoredPosition and sizeDelta.
 */
#include "engine/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "platform/renderer.h"

namespace quorrel {

Affine2 Affine2::TRS(Vector2 translation, float degrees, Vector2 scale) {
  float cs = 1;
  float sn = 0;
  if (degrees != 0) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    cs = static_cast<float>(std::cos(radians));
    sn = static_cast<float>(std::sin(radians));
  }
  // The first two values are where the x axis lands, the next two where the y axis lands. Scale
  // (2, 1) at 90 degrees gives about (0, 2, -1, 0), so the point (1, 0) maps to (0, 2).
  return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse(bool* invertible) const {
  const float det = a * d - b * c;
  // A NaN determinant compares unequal to 0, so the finite test is needed to catch it along with
  // overflow.
  if (det == 0 || !std::isfinite(det)) {
    if (invertible != nullptr) *invertible = false;
    return {};
  }
  if (invertible != nullptr) *invertible = true;
  const float ia = d / det;
  const float ib = -b / det;
  const float ic = -c / det;
  const float id = a / det;
  // The translation is undone after the linear part, so it is the negated offset passed through
  // the inverse linear part.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect RectTransform::parentRect() const {
  const GameObject* parent = owner_->parent();
  if (parent == nullptr) {
    const Vector2 screen = Engine::CurrentScreenSize();
    return {0, 0, screen.x, screen.y};
  }
  return parent->rectTransform().rect();
}

Rect RectTransform::RectIn(const Rect& p) const {
  // Anchors 0 and 1 on a 720 wide parent with sizeDelta.x -40 give 680; with equal anchors the
  // size is sizeDelta itself.
  const Vector2 size{(anchorMax.x - anchorMin.x) * p.width + sizeDelta.x,
                     (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  return RectIn(parentRect());
}

Vector2 RectTransform::LocalPositionIn(const Rect& p) const {
  // The parent's rectangle is relative to its own pivot, so p.x is often not 0: a 200 wide parent
  // with pivot 0.5 has p.x -100, and anchor 0.5 lands at 0.
  const Vector2 boxMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
  const Vector2 boxMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
  return {boxMin.x + (boxMax.x - boxMin.x) * pivot.x + anchoredPosition.x,
          boxMin.y + (boxMax.y - boxMin.y) * pivot.y + anchoredPosition.y};
}

Vector2 RectTransform::localPosition() const {
  return LocalPositionIn(parentRect());
}

Affine2 RectTransform::LocalMatrixIn(const Rect& p) const {
  return Affine2::TRS(LocalPositionIn(p), localRotation, localScale);
}

Affine2 RectTransform::localToWorldMatrix() const {
  const GameObject* parent = owner_->parent();
  if (parent == nullptr) return LocalMatrixIn(parentRect());
  const RectTransform& p = parent->rectTransform();
  // The local matrix applies first, then the parent's. Each level also computes its parent's
  // rect(), which itself climbs to the root, so deep nesting costs more than one walk.
  return p.localToWorldMatrix() * LocalMatrixIn(p.rect());
}

Affine2 RectTransform::worldToLocalMatrix() const {
  return localToWorldMatrix().Inverse();
}

void RectTransform::SetPosition(Vector2 worldPoint) {
  const GameObject* parent = owner_->parent();
  const Vector2 inParent =
      parent == nullptr ? worldPoint : parent->rectTransform().InverseTransformPoint(worldPoint);
  // anchoredPosition enters localPosition() as a plain sum, so adding the missing distance reaches
  // the point without solving for anchors or pivot.
  anchoredPosition += inParent - localPosition();
}

Vector2 RectTransform::lossyScale() const {
  Vector2 s = localScale;
  for (const GameObject* o = owner_->parent(); o != nullptr; o = o->parent()) {
    s = Vector2::Scale(s, o->rectTransform().localScale);
  }
  return s;
}

float RectTransform::worldRotation() const {
  float r = localRotation;
  // The sum is not wrapped: 270 under 180 gives 450.
  for (const GameObject* o = owner_->parent(); o != nullptr; o = o->parent())
    r += o->rectTransform().localRotation;
  return r;
}

void RectTransform::GetWorldCorners(Vector2 corners[4]) const {
  const Rect r = rect();
  const Affine2 m = localToWorldMatrix();
  corners[0] = m.Apply({r.xMin(), r.yMin()});
  corners[1] = m.Apply({r.xMin(), r.yMax()});
  corners[2] = m.Apply({r.xMax(), r.yMax()});
  corners[3] = m.Apply({r.xMax(), r.yMin()});
}

Rect Affine2::ApplyBounds(const Rect& r) const {
  // Under rotation a different corner can be the extreme on each side, so all four are mapped. A
  // 100 by 100 square turned 45 degrees gets bounds about 141 wide.
  const Vector2 corners[4] = {Apply(r.min()), Apply({r.xMin(), r.yMax()}), Apply(r.max()),
                              Apply({r.xMax(), r.yMin()})};
  Vector2 lo = corners[0];
  Vector2 hi = corners[0];
  for (const Vector2& p : corners) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

Rect RectTransform::WorldBounds() const {
  return localToWorldMatrix().ApplyBounds(rect());
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  // Testing in the local frame follows the rotated rectangle itself, not its wider upright bounds.
  // When the conversion fails, local is not read.
  return ScreenPointToLocalPointInRectangle(*this, screenPoint, &local) && rect().Contains(local);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Rect p = parentRect();
  if (axis == 0) {
    // Solves the size formula in RectIn for sizeDelta: size 400 with anchors 0.25 and 0.75 on a
    // 720 wide parent stores 40.
    sizeDelta.x = size - (anchorMax.x - anchorMin.x) * p.width;
  } else {
    sizeDelta.y = size - (anchorMax.y - anchorMin.y) * p.height;
  }
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (!worldPositionStays) {
    owner_->SetParent(newParent);
    return;
  }
  // These three read through the current ancestors, so they must be taken before the owner changes
  // parent.
  const Vector2 worldPivot = position();
  const Vector2 scale = lossyScale();
  const float rotation = worldRotation();
  owner_->SetParent(newParent);
  Vector2 parentScale{1, 1};
  float parentRotation = 0;
  if (newParent != nullptr) {
    parentScale = newParent->rectTransform().lossyScale();
    parentRotation = newParent->rectTransform().worldRotation();
  }
  // Dividing out the new ancestors keeps the total: 1 under a parent scale of 2 becomes 0.5. A
  // zero parent scale cannot be divided out, so the old total is stored as it is.
  localScale = {parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                parentScale.y != 0 ? scale.y / parentScale.y : scale.y};
  localRotation = rotation - parentRotation;
  // Must come after the re-parenting, since it converts the point through the new parent's frame.
  SetPosition(worldPivot);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                        Vector2* localPoint) {
  bool invertible = false;
  const Affine2 inverse = rect.localToWorldMatrix().Inverse(&invertible);
  // The output point is left untouched on failure.
  if (!invertible) return false;
  *localPoint = inverse.Apply(screenPoint);
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  return rect.ContainsScreenPoint(screenPoint);
}

}  // namespace quorrel
