// The game manager's lasting state: its save section, the pack locks and the progress figures.
#include <algorithm>
#include <cmath>

#include "framework/currency_manager.h"
#include "framework/save_manager.h"
#include "game/game_manager.h"

namespace quorrel {

JsonMap GameManager::Save() {
  JsonList unlocked;
  for (const std::string& id : unlockedPacks) unlocked.emplace_back(id);
  JsonList lastCompleted;
  for (const auto& [packId, level] : packLastCompletedLevel) {
    lastCompleted.emplace_back(JsonMap{{"pack_id", packId}, {"last_completed_level", level}});
  }
  JsonList states;
  for (const auto& [levelId, state] : levelSaveDatas) {
    states.emplace_back(JsonMap{{"id", levelId}, {"data", state->Save()}});
  }
  return JsonMap{
      {"unlocked_packs", std::move(unlocked)}, {"last_completed", std::move(lastCompleted)},
      {"level_save_datas", std::move(states)}, {"num_levels_till_ad", numLevelsTillAd_},
      {"last_ad_timestamp", lastAdTimestamp_}, {"num_levels_completed", numLevelsCompleted_}};
}

bool GameManager::LoadSave() {
  SaveManager* saves = SaveManager::Exists() ? SaveManager::Instance() : nullptr;
  const JsonNode* section = saves != nullptr ? saves->LoadSave(*this) : nullptr;
  if (section == nullptr) return false;
  const JsonNode& data = *section;
  for (const JsonNode& id : data["unlocked_packs"].Elements()) unlockedPacks.insert(id.AsText());
  for (const JsonNode& entry : data["last_completed"].Elements()) {
    // A negative entry means no level of the pack is done: the same as no entry.
    const std::int32_t last = entry["last_completed_level"].AsInt();
    if (last >= 0)
      packLastCompletedLevel[entry["pack_id"].AsText()] = std::min(last, kMaxSavedLevelIndex);
  }
  for (const JsonNode& entry : data["level_save_datas"].Elements()) {
    levelSaveDatas[entry["id"].AsText()] = std::make_shared<LevelSaveData>(entry["data"]);
  }
  numLevelsTillAd_ = std::clamp(data["num_levels_till_ad"].AsInt(), -kMaxCounter, kMaxCounter);
  const double timestamp = data["last_ad_timestamp"].AsDouble();
  lastAdTimestamp_ =
      std::isfinite(timestamp) ? std::clamp(timestamp, 0.0, kMaxTimestampMilliseconds) : 0.0;
  numLevelsCompleted_ = std::clamp(data["num_levels_completed"].AsInt(), 0, kMaxCounter);
  return true;
}

bool GameManager::IsPackLocked(const PackInfo& pack) const {
  if (DebugUnlockAllPacks()) return false;
  switch (pack.unlockType) {
    case PackUnlockType::None:
      return false;
    case PackUnlockType::Coins:
      return !unlockedPacks.contains(pack.packId);
    case PackUnlockType::Stars: {
      CurrencyManager* currencies = CurrencyManager::Instance();
      const std::int32_t stars = currencies != nullptr ? currencies->GetAmount("stars") : 0;
      return stars < pack.unlockAmount;
    }
  }
  return false;
}

bool GameManager::TryUnlockPackWithCoins(const PackInfo& pack) {
  // A pack that is already bought is not paid for twice (a repeated purchase tap).
  if (unlockedPacks.contains(pack.packId)) return true;
  // The price and the pack go into one write: a save with the coins gone and the pack still
  // locked would charge the player for nothing.
  SaveBatch batch;
  CurrencyManager* currencies = CurrencyManager::Instance();
  if (currencies == nullptr || !currencies->TrySpend("coins", pack.unlockAmount)) return false;
  unlockedPacks.insert(pack.packId);
  SaveManager::SaveProgress();
  return true;
}

std::int32_t GameManager::GetNumCompletedLevels(const PackInfo& pack) const {
  auto it = packLastCompletedLevel.find(pack.packId);
  return it == packLastCompletedLevel.end() ? 0 : it->second + 1;
}

float GameManager::GetPackProgress(const PackInfo& pack) const {
  // A pack without levels has made no progress (rather than 0 / 0).
  if (pack.LevelCount() == 0) return 0.0f;
  return static_cast<float>(GetNumCompletedLevels(pack)) / static_cast<float>(pack.LevelCount());
}

void GameManager::SetLevelComplete(const LevelData& level) {
  auto [it, added] = packLastCompletedLevel.try_emplace(level.PackId(), level.LevelIndex());
  if (!added && level.LevelIndex() > it->second) it->second = level.LevelIndex();
}

}  // namespace quorrel
