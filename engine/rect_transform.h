#pragma once
// The layout record every object carries: anchors and pivot in the parent's rectangle,
// position and size relative to the anchors, local scale and rotation.
//
// Frames. An object's local frame has its origin at its pivot. Its laid-out rectangle, rect(),
// is given in that frame. The parent of a scene root is the reference screen (0, 0, 720, 1280),
// whose frame is the screen frame (origin lower-left, y up); so a root's world frame is the
// screen frame and "world" and "screen" points are the same thing here.
//
// Layout: in the parent's local frame, the anchor box runs from
// parentRect.min + anchorMin × parentSize to parentRect.min + anchorMax × parentSize; the size
// is the anchor box's size plus sizeDelta; the pivot sits at the anchor box's pivot point plus
// anchoredPosition.

#include "platform/math.h"

namespace quorrel {

class GameObject;

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Identity() { return {}; }
  // Translation, then rotation (degrees, counter-clockwise), then scale, applied to points
  // right to left: T · R · S.
  static Affine2 TRS(Vector2 translation, float degrees, Vector2 scale);
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The smallest upright rectangle holding `r` mapped.
  Rect ApplyBounds(const Rect& r) const;
  Affine2 operator*(const Affine2& o) const;  // this after o
  // The inverse; the identity for a singular map (a zero scale), whose points all collapse.
  Affine2 Inverse(bool* invertible = nullptr) const;
};

class RectTransform {
 public:
  explicit RectTransform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};
  Vector2 localScale{1, 1};
  float localRotation = 0;  // degrees, counter-clockwise

  // The parent's rectangle in the parent's local frame (the reference screen for a root).
  Rect parentRect() const;
  // The laid-out rectangle in this object's local frame.
  Rect rect() const;
  // Same, given the parent's rectangle (the draw pass walks top-down with it).
  Rect RectIn(const Rect& parentRectangle) const;
  // Where the pivot lies in the parent's local frame.
  Vector2 localPosition() const;
  Vector2 LocalPositionIn(const Rect& parentRectangle) const;
  // Local frame -> parent's local frame.
  Affine2 LocalMatrixIn(const Rect& parentRectangle) const;
  // Local frame -> screen.
  Affine2 localToWorldMatrix() const;
  Affine2 worldToLocalMatrix() const;

  Vector2 TransformPoint(Vector2 localPoint) const {
    return localToWorldMatrix().Apply(localPoint);
  }
  Vector2 InverseTransformPoint(Vector2 worldPoint) const {
    return worldToLocalMatrix().Apply(worldPoint);
  }
  // The pivot on screen; setting it moves anchoredPosition so the pivot lands there.
  Vector2 position() const { return TransformPoint({0, 0}); }
  void SetPosition(Vector2 worldPoint);
  // Total scale and rotation down from the screen.
  Vector2 lossyScale() const;
  float worldRotation() const;
  // Corners on screen: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector2 corners[4]) const;
  // The smallest screen rectangle that holds the four corners.
  Rect WorldBounds() const;
  // True when the screen point lies inside the laid-out rectangle (edges included).
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  // Sets the size along one axis (0 x, 1 y) whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors to the parent's four edges with no offsets: the object covers its parent exactly.
  void StretchToParent();

  // Re-parenting. Keeps the local layout values (as GameObject::SetParent), or with
  // worldPositionStays the place, rotation and scale on screen (sizeDelta is kept).
  void SetParent(GameObject* newParent, bool worldPositionStays = false);

 private:
  GameObject* owner_;
};

// The conversion the board uses: false when the rectangle's frame is degenerate (a zero scale).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                        Vector2* localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);

}  // namespace quorrel
