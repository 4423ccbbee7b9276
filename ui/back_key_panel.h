#pragma once
// A panel shown over the screens outside the popup manager (the leaderboard, the rating and
// update panels, the offline notice). While it is shown the back key belongs to it, as to a
// popup: the topmost shown panel runs its own close, and one the player must answer (no close)
// takes the press and does nothing, so nothing goes back or quits underneath it. The shown
// panels are listed in their scene's GameContext.

#include <functional>
#include <utility>

#include "engine/component.h"

namespace quorrel {

class Scene;

class BackKeyPanel : public Behaviour {
 public:
  // `close` is the panel's close; none: the press is only taken (a panel that must be answered).
  explicit BackKeyPanel(std::function<void()> close = {}) : close_(std::move(close)) {}
  // For a panel whose close is known only once the rest of it is built.
  void SetClose(std::function<void()> close) { close_ = std::move(close); }

  // The shown panel of `scene` latest switched on handles the press; false when none is shown.
  static bool HandleBackKey(const Scene& scene);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::function<void()> close_;
};

}  // namespace quorrel
