// The level-complete routine: celebration, awards, bookkeeping, the popup "level_complete", and
// what the popup's buttons lead to.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/ui/canvas_group.h"
#include "engine/ui/particle_burst.h"
#include "framework/currency_manager.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/game_event_bridge.h"
#include "game/game_manager.h"

namespace quorrel {

Routine GameManager::Levlcomplate() {
  // The level is taken now: whatever starts meanwhile, this run completes the level it began for.
  PackInfo* pack = activePackInfo_;
  LevelData* level = activeLevelData_;
  const std::shared_ptr<LevelSaveData> state = activeLevelSaveData_;
  const std::uint32_t startsBefore = levelStarts_;

  // Camera space lets the particle burst draw in front of the interface.
  if (canvas != nullptr) canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  co_await WaitForSeconds{0.2f};
  if (starParticleSystem != nullptr) starParticleSystem->Play();
  co_await WaitForSeconds{3.0f};

  // The star, the coins and the record are written together, the moment they are given.
  std::optional<SaveBatch> awards(std::in_place);
  auto entry = packLastCompletedLevel.find(level->PackId());
  const std::int32_t last = entry != packLastCompletedLevel.end() ? entry->second : -1;
  const std::int32_t before = numLevelsCompleted_;
  const bool first = last < level->LevelIndex();
  CurrencyManager* currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
  if (first) {
    numLevelsCompleted_ = std::min(numLevelsCompleted_, kMaxCounter - 1) + 1;
    if (currencies != nullptr) currencies->Give("stars", 1);
  }
  const std::int32_t after = numLevelsCompleted_;
  bool coinsGiven = false;
  if (numLevelsCompleted_ >= numLevelsForReward) {
    numLevelsCompleted_ = 0;
    // Given without writing the coin text: the popup's coin animation counts it up.
    if (currencies != nullptr) currencies->Give("coins", numCoinsRewarded);
    coinsGiven = true;
  }
  SetLevelComplete(*level);
  // A start of the same level meanwhile made a fresh state: that one is being played and stays.
  if (auto saved = levelSaveDatas.find(level->Id());
      saved != levelSaveDatas.end() && saved->second == state) {
    levelSaveDatas.erase(saved);
  }
  SaveManager::SaveProgress();
  awards.reset();

  // The player left during the celebration and started a level (this one again or another): the
  // popup's Next would count from that level, and the completion event would stop its board.
  if (levelStarts_ != startsBefore) {
    if (canvas != nullptr) canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    // No popup counts the coins up: the counter shows them at once.
    if (coinsGiven && currencies != nullptr) currencies->UpdateCurrencyText("coins", -1);
    co_return;
  }

  const bool isLastLevel =
      pack != nullptr && static_cast<std::size_t>(level->LevelIndex()) + 1 >= pack->LevelCount();
  PopupData data{first, isLastLevel, before, after, numLevelsForReward, numCoinsRewarded};
  if (SoundManager::Exists()) SoundManager::Instance()->Play("level-completed");
  if (showPopupHook) {
    showPopupHook("level_complete", data, [this](bool cancelled, const PopupData& closed) {
      OnLevelCompletePopupClosed(cancelled, closed);
    });
  }
  SendGameEvent("ActiveLevelCompleted");
}

void GameManager::OnLevelCompletePopupClosed(bool /*cancelled*/, const PopupData& data) {
  if (data.empty()) return;
  const auto* action = std::any_cast<std::string>(&data[0]);
  if (action == nullptr) return;
  if (*action == "next_level") {
    NextLevel();
  } else if (*action == "back_to_level_list") {
    if (backScreenHook) backScreenHook();
  } else if (*action == "back_to_bundle_list") {
    if (backToScreenHook) backToScreenHook("bundles");
  }
}

}  // namespace quorrel
