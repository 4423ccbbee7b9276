#pragma once
// A panel shown over the screens outside the popup manager (the leaderboard, the rating and
// update panels, the offline notice). While it is shown the back key belongs to it, as to a
// popup: the topmost shown panel runs its own close, and one the player must answer (no close)
// takes the press and does nothing, so nothing goes back or quits underneath it.

#include <functional>
#include <vector>

#include "engine/component.h"

namespace quorrel {

class BackKeyPanel : public Behaviour {
 public:
  std::function<void()> onBack;  // the panel's close; empty: the press is only taken

  // The shown panel latest switched on handles the press; false when no panel is shown.
  static bool HandleBackKey();

  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::vector<BackKeyPanel*>& shown();
};

}  // namespace quorrel
