#pragma once
// The time left until the next daily reward, on a small chip at the foot of the reward button
// ("5h 12m", "12m", "<1m"), while the reward is not yet due. It looks at the clock only when
// the text would change and asks the frame loop to wake then, so an idle home screen still
// sleeps between changes.

#include <string>

#include "engine/component.h"

namespace quorrel {

class Text;

namespace DailyRewardSystem {
class DailyRewards;
}

// The chip's text for `seconds` left: whole hours and minutes, minutes rounded up.
std::string RewardCountdownText(double seconds);

class RewardCountdown : public Behaviour {
 public:
  DailyRewardSystem::DailyRewards* rewards = nullptr;
  GameObject* chip = nullptr;  // shown while waiting
  Text* label = nullptr;

  void Update() override;

 private:
  double nextLookAt_ = -1;  // real time of the next change of text
  bool wasDue_ = false;
};

}  // namespace quorrel
