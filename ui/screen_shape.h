#pragma once
// Runs a layout again whenever the screen's shape changes: a window made wide (or narrow again)
// by F11 or by dragging its edge re-lays out what shows, live. `Follow` runs the layout at once
// for the shape the scene is built in, then after every change of the engine's reference screen,
// for as long as the component lives.

#include <functional>

#include "engine/component.h"
#include "platform/math.h"

namespace quorrel {

class ScreenShape : public Behaviour {
 public:
  // `layout` is given the reference screen's size (wider than tall: a wide window).
  void Follow(std::function<void(Vector2 screen)> layout);

 private:
  std::function<void(Vector2)> layout_;
  bool connected_ = false;
};

// The reference screen is wider than tall.
inline bool IsWide(Vector2 screen) {
  return screen.x > screen.y;
}

}  // namespace quorrel
