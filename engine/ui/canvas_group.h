#pragma once
// Opacity groups, canvases and clipping rectangles: components that change how everything below
// them draws and takes pointer hits.

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class GameObject;

// Sets the opacity and the pointer behaviour of its object and all its children. Alphas multiply
// down the tree; an object is interactable only when every group above it is, and takes pointer
// hits only when no group above it blocks none.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Groups further up are ignored below this one (alpha, interactable and hits start afresh).
  bool ignoreParentGroups = false;
};

// The effective values of the groups above and on `object`.
float GroupAlpha(const GameObject& object);
bool GroupsAllowInteraction(const GameObject& object);
bool GroupsAllowRaycasts(const GameObject& object);

// A root of UI. It makes its object cover the reference screen. The render mode only records
// whether the canvas is drawn as a plain overlay or through the scene camera (for particle
// effects in front of the UI); both draw the same here, in hierarchy order.
class Canvas : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  void Awake() override;
};

// Clips the drawing and the pointer hits of everything below it to its rectangle (the
// axis-aligned bounds of the rectangle on screen).
class RectMask2D : public Behaviour {
 public:
  // The clip rectangle on screen.
  Rect ScreenRect() const;
};

}  // namespace quorrel
