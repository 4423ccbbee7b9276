/*
 * Keeps one layout callback and runs it at once and on each screenChanged signal.
 */
#include "ui/screen_shape.h"

#include "engine/connect_for.h"
#include "engine/engine.h"

namespace quorrel {

void ScreenShape::Follow(std::function<void(Vector2 screen)> layout) {
  // The handler reads layout_ when called, so a later Follow swaps the layout without connecting
  // again.
  layout_ = std::move(layout);
  if (layout_) layout_(Engine::CurrentScreenSize());
  Engine* engine = Engine::TryGet();
  if (connected_ || engine == nullptr) return;
  connected_ = true;
  ConnectFor(*this, engine->screenChanged, [this, engine] {
    if (layout_) layout_(engine->screenSize());
  });
}

}  // namespace quorrel
