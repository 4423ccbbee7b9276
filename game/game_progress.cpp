// The game manager's lasting state: its save section, the pack locks and the progress figures,
// kept by the model's Progress.
#include "framework/currency_manager.h"
#include "framework/save_manager.h"
#include "game/game_manager.h"

namespace quorrel {

JsonMap GameManager::Save() {
  return model_.progress().Save();
}

bool GameManager::LoadSave() {
  SaveManager* saves = SaveManager::Exists() ? SaveManager::Instance() : nullptr;
  const JsonNode* section = saves != nullptr ? saves->LoadSave(*this) : nullptr;
  if (section == nullptr) return false;
  model_.progress().Load(*section);
  return true;
}

bool GameManager::IsPackLocked(const PackInfo& pack) const {
  if (DebugUnlockAllPacks()) return false;
  std::int32_t stars = 0;
  if (pack.unlockType == PackUnlockType::Stars) {
    CurrencyManager* currencies = CurrencyManager::Instance();
    stars = currencies != nullptr ? currencies->GetAmount("stars") : 0;
  }
  return model_.progress().IsPackLocked(pack, stars);
}

bool GameManager::TryUnlockPackWithCoins(const PackInfo& pack) {
  // A pack that is already bought is not paid for twice (a repeated purchase tap).
  if (model_.progress().unlockedPacks().contains(pack.packId)) return true;
  // The price and the pack go into one write: a save with the coins gone and the pack still
  // locked would charge the player for nothing.
  SaveBatch batch;
  CurrencyManager* currencies = CurrencyManager::Instance();
  if (currencies == nullptr || !currencies->TrySpend("coins", pack.unlockAmount)) return false;
  model_.progress().UnlockPack(pack.packId);
  SaveManager::SaveProgress();
  return true;
}

std::int32_t GameManager::GetNumCompletedLevels(const PackInfo& pack) const {
  return model_.progress().GetNumCompletedLevels(pack);
}

float GameManager::GetPackProgress(const PackInfo& pack) const {
  return model_.progress().GetPackProgress(pack);
}

void GameManager::SetLevelComplete(const LevelData& level) {
  model_.progress().SetLevelComplete(level);
}

}  // namespace quorrel
