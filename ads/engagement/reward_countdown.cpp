#include "ads/engagement/reward_countdown.h"

#include <cmath>

#include "ads/engagement/daily_rewards.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "platform/format.h"

namespace quorrel {

namespace {
constexpr double kMinute = 60;
}  // namespace

std::string RewardCountdownText(double seconds) {
  if (seconds < kMinute) return "<1m";
  const auto minutes = static_cast<long long>(std::ceil(seconds / kMinute));
  if (minutes < 60) return Format("{0}m", minutes);
  return Format("{0}h {1}m", minutes / 60, minutes % 60);
}

void RewardCountdown::Update() {
  if (rewards == nullptr) return;
  Engine& engine = Engine::Get();
  const double now = engine.clock().realtimeSinceStartup();
  const bool due = rewards->isRewardReady();
  if (due != wasDue_) nextLookAt_ = -1;  // a claim or a check changed the state
  wasDue_ = due;
  if (now < nextLookAt_) {
    engine.WakeWithin(nextLookAt_ - now);
    return;
  }
  const double left = due ? 0 : rewards->SecondsUntilDue();
  const bool waiting = !due && left > 0;
  if (chip != nullptr && chip->activeSelf() != waiting) chip->SetActive(waiting);
  if (!waiting) {
    // The reward check notices the due time itself; look again after its next check.
    nextLookAt_ = now + 1;
    return;
  }
  if (label != nullptr) {
    const std::string text = RewardCountdownText(left);
    if (label->text() != text) label->SetText(text);
  }
  // The text changes when the minutes left (rounded up) change, and under a minute at the end.
  double untilChange = std::fmod(left, kMinute);
  if (untilChange <= 0) untilChange = kMinute;
  nextLookAt_ = now + untilChange + 0.05;
  engine.WakeWithin(nextLookAt_ - now);
}

}  // namespace quorrel
