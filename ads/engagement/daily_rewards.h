#pragma once
// A reward that comes back a fixed number of hours after the last claim. While it is due the
// glow around the reward button shows and the button can be pressed; a press gives the reward,
// steps to the next entry of the reward list (the first again after the last) and starts the
// waiting time afresh. Whether it is due is checked every few seconds of game time from the
// local clock and the claim time kept in the preference store.
//
// What a claim gives: the reward's amount is added to its GameData counter ("Metals", "Coins"
// or "Gems"); a Coins reward also gives the same number of "coins" through the currency service,
// once, at the claim. With a coin flight set, the coin text is left to the flight (it climbs as the
// coins land on the counter); without one it shows the new balance at once.
//
// Keep it on an object that stays active for the whole scene (not on a screen that is hidden),
// so the check keeps running while the player is elsewhere.

#include <cstdint>
#include <functional>
#include <string>

#include "ads/engagement/rewards_database.h"
#include "engine/component.h"
#include "platform/local_time.h"

namespace quorrel {

class Button;
class GameObject;

namespace DailyRewardSystem {

inline constexpr const char* kNextRewardIndexKey = "Next_Reward_Index";
inline constexpr const char* kRewardClaimDatetimeKey = "Reward_Claim_Datetime";
inline constexpr const char* kDeactivateRewardLog = "Deactivate Reward...";

class DailyRewards : public Behaviour {
 public:
  GameObject* btnGlow = nullptr;
  Button* rewardBtn = nullptr;
  RewardsDatabase rewardsDB;
  double nextRewardDelay = 23.0;     // hours between claims
  float checkForRewardDelay = 5.0f;  // seconds of game time between two checks

  // The local clock; tests put their own in.
  std::function<LocalDateTime()> localNow = CurrentLocalDateTime;
  // Told after a claim gave `reward` (the interface shows what was given).
  std::function<void(const Reward& reward)> rewardClaimed;
  // Flies `amount` coins, already given, to the coin counter; told after rewardClaimed.
  std::function<void(std::int32_t amount)> flyCoins;

  void Start() override;

  void Initialize();
  void OnClaimButtonClick();
  void ActivateReward();
  void DesactivateReward();
  // Seconds from now until the next reward is due, by the stored claim time and the local clock;
  // 0 once it is due (or when the stored time cannot be read: the next check settles that).
  double SecondsUntilDue() const;
  // The reward the next claim gives, and whether it can be claimed now.
  std::int32_t nextRewardIndex() const { return nextRewardIndex_; }
  bool isRewardReady() const { return isRewardReady_; }

 private:
  Routine CheckForReward();
  void CheckOnce();
  void Give(const Reward& reward);
  bool FliesCoins(const Reward& reward) const;

  std::int32_t nextRewardIndex_ = 0;
  bool isRewardReady_ = false;
};

}  // namespace DailyRewardSystem
}  // namespace quorrel
