/*
 * Runs the daily reward on two stored values, the index of the next reward and the time of the
 * last claim. Start settles both, then a coroutine compares the claim time with the local clock
 * until the reward is due and switches the glow and button on. A claim hands out the reward,
 * advances the index, stores the new time and switches them off again, after which the loop
 * resumes comparing.
 */
#include "ads/engagement/daily_rewards.h"

#include <algorithm>
#include <optional>

#include "ads/engagement/game_data.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/selectable.h"
#include "framework/currency_manager.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel::DailyRewardSystem {

namespace {

constexpr const char* kCoinsCurrency = "coins";

void StoreNow(const LocalDateTime& now) {
  Engine::Get().prefs().SetString(kRewardClaimDatetimeKey, FormatLocalDateTime(now));
}

// The stored claim time: the fixed form, or the regional form of the current locale that older
// saves used.
std::optional<LocalDateTime> ReadClaimTime(const std::string& text) {
  if (std::optional<LocalDateTime> fixed = ParseLocalDateTime(text)) return fixed;
  return ParseRegionalDateTime(text, UserLocale());
}

}  // namespace

void DailyRewards::Start() {
  Initialize();
  // A second Start would otherwise leave two check loops running.
  StopAllCoroutines();
  StartCoroutine(CheckForReward());
}

void DailyRewards::Initialize() {
  Prefs& prefs = Engine::Get().prefs();
  nextRewardIndex_ = prefs.GetInt(kNextRewardIndexKey, 0);
  // Zero passes even with an empty reward list, where no index is valid; with five rewards, a
  // stored 5 or -1 goes back to 0.
  if (nextRewardIndex_ != 0 &&
      (nextRewardIndex_ < 0 || nextRewardIndex_ >= rewardsDB.rewardsCount())) {
    log::Warning(
        Format("[DailyRewards] The stored reward index {0} is not below the {1} rewards; starting "
               "again from the first",
               nextRewardIndex_, rewardsDB.rewardsCount()));
    nextRewardIndex_ = 0;
    prefs.SetInt(kNextRewardIndexKey, 0);
  }
  // A new installation waits the full delay before its first reward.
  if (prefs.GetString(kRewardClaimDatetimeKey).empty()) StoreNow(localNow());
}

Routine DailyRewards::CheckForReward() {
  for (;;) {
    // Once due, the reward is not checked again until it is claimed, so setting the clock back
    // does not take it away.
    if (!isRewardReady_) CheckOnce();
    co_await WaitForSeconds{checkForRewardDelay};
  }
}

void DailyRewards::CheckOnce() {
  const LocalDateTime now = localNow();
  const std::string stored = Engine::Get().prefs().GetString(kRewardClaimDatetimeKey);
  LocalDateTime last = now;
  if (!stored.empty()) {
    if (std::optional<LocalDateTime> read = ReadClaimTime(stored)) {
      last = *read;
    } else {
      // Counting from now loses at most a day; the time is stored again so this is said once.
      log::Warning(Format(
          "[DailyRewards] The claim time \"{0}\" cannot be read; the wait starts again from now",
          stored));
      StoreNow(now);
    }
  }
  // With a delay of 23, a claim at 20:00 is due again from 19:00 the next day.
  if (HoursBetween(last, now) >= nextRewardDelay) {
    ActivateReward();
  } else {
    DesactivateReward();
  }
}

double DailyRewards::SecondsUntilDue() const {
  if (isRewardReady_) return 0;
  const LocalDateTime now = localNow();
  const std::string stored = Engine::Get().prefs().GetString(kRewardClaimDatetimeKey);
  const std::optional<LocalDateTime> last = stored.empty() ? now : ReadClaimTime(stored);
  if (!last) return 0;
  // 20.5 hours after a claim with a delay of 23, this gives 2.5 * 3600 = 9000 seconds.
  return std::max(0.0, (nextRewardDelay - HoursBetween(*last, now)) * 3600.0);
}

void DailyRewards::ActivateReward() {
  isRewardReady_ = true;
  if (btnGlow != nullptr) btnGlow->SetActive(true);
  if (rewardBtn != nullptr) rewardBtn->SetInteractable(true);
}

void DailyRewards::DesactivateReward() {
  isRewardReady_ = false;
  log::Info(kDeactivateRewardLog);
  if (btnGlow != nullptr) btnGlow->SetActive(false);
  if (rewardBtn != nullptr) rewardBtn->SetInteractable(false);
}

void DailyRewards::OnClaimButtonClick() {
  isRewardReady_ = false;
  const bool hasReward = nextRewardIndex_ >= 0 && nextRewardIndex_ < rewardsDB.rewardsCount();
  // Taken as a copy before the index moves on, since the callbacks below still need this reward.
  const std::optional<Reward> given =
      hasReward ? std::optional<Reward>(rewardsDB.GetReward(nextRewardIndex_)) : std::nullopt;
  if (given) Give(*given);

  Prefs& prefs = Engine::Get().prefs();
  // With three rewards, claiming index 2 makes it 3, which is out of range and wraps to 0.
  ++nextRewardIndex_;
  if (nextRewardIndex_ < rewardsDB.rewardsCount()) {
    prefs.SetInt(kNextRewardIndexKey, nextRewardIndex_);
  } else {
    nextRewardIndex_ = 0;
    prefs.SetInt(kNextRewardIndexKey, 0);
  }
  StoreNow(localNow());
  DesactivateReward();
  // The order matters: a popup opened by rewardClaimed can then take the coins that flyCoins
  // announces.
  if (given && rewardClaimed) rewardClaimed(*given);
  if (given && FliesCoins(*given)) flyCoins(given->Amount);
}

void DailyRewards::Give(const Reward& reward) {
  GameData::Add(reward.Type, reward.Amount);
  if (reward.Type == RewardType::Coins && CurrencyManager::Exists()) {
    // A coin flight writes the coin text as its coins land; without one it shows the new balance.
    CurrencyManager::Instance()->ChangeCurrency(kCoinsCurrency, reward.Amount, !FliesCoins(reward));
  }
}

// Give and OnClaimButtonClick both ask this, so the coin text is held back when a flight is to
// follow.
bool DailyRewards::FliesCoins(const Reward& reward) const {
  return flyCoins && reward.Type == RewardType::Coins && reward.Amount > 0 &&
         CurrencyManager::Exists();
}

}  // namespace quorrel::DailyRewardSystem
