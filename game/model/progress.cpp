#include "game/model/progress.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/model/level_outcome.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

void Progress::StartFresh(std::int32_t numLevelsBetweenAds, double nowMilliseconds) {
  numLevelsTillAd_ = numLevelsBetweenAds;
  lastAdTimestamp_ = nowMilliseconds;
}

JsonMap Progress::Save() const {
  JsonList unlocked;
  for (const std::string& id : unlockedPacks_) unlocked.emplace_back(id);
  JsonList lastCompleted;
  for (const auto& [packId, level] : packLastCompletedLevel_) {
    lastCompleted.emplace_back(JsonMap{{"pack_id", packId}, {"last_completed_level", level}});
  }
  JsonList states;
  for (const auto& [levelId, state] : levelSaveDatas_) {
    states.emplace_back(JsonMap{{"id", levelId}, {"data", state->Save()}});
  }
  JsonMap section{
      {"unlocked_packs", std::move(unlocked)}, {"last_completed", std::move(lastCompleted)},
      {"level_save_datas", std::move(states)}, {"num_levels_till_ad", numLevelsTillAd_},
      {"last_ad_timestamp", lastAdTimestamp_}, {"num_levels_completed", numLevelsCompleted_}};
  // Members added later go after the first six, so older readers find what they know in place.
  if (lastPlayed_) {
    section.Add("last_played", JsonMap{{"pack_id", lastPlayed_->packId},
                                       {"level_index", lastPlayed_->levelIndex}});
  }
  section.Add("first_drop_made", firstDropMade_);
  return section;
}

void Progress::Load(const JsonNode& data) {
  for (const JsonNode& id : data["unlocked_packs"].Elements()) unlockedPacks_.insert(id.AsText());
  for (const JsonNode& entry : data["last_completed"].Elements()) {
    // A negative entry means no level of the pack is done: the same as no entry.
    const std::int32_t last = entry["last_completed_level"].AsInt();
    if (last >= 0)
      packLastCompletedLevel_[entry["pack_id"].AsText()] = std::min(last, kMaxSavedLevelIndex);
  }
  for (const JsonNode& entry : data["level_save_datas"].Elements()) {
    levelSaveDatas_[entry["id"].AsText()] = std::make_shared<LevelSaveData>(entry["data"]);
  }
  numLevelsTillAd_ = std::clamp(data["num_levels_till_ad"].AsInt(), -kMaxCounter, kMaxCounter);
  const double timestamp = data["last_ad_timestamp"].AsDouble();
  lastAdTimestamp_ =
      std::isfinite(timestamp) ? std::clamp(timestamp, 0.0, kMaxTimestampMilliseconds) : 0.0;
  numLevelsCompleted_ = std::clamp(data["num_levels_completed"].AsInt(), 0, kMaxCounter);
  // A save from before these members has neither: no Continue yet, and the guide then depends
  // on what else the save shows of the player (a completed level, a placed piece).
  const JsonNode& last = data["last_played"];
  if (last.IsObject() && !last["pack_id"].AsText().empty()) {
    lastPlayed_ = LevelRef{last["pack_id"].AsText(),
                           std::clamp(last["level_index"].AsInt(), 0, kMaxSavedLevelIndex)};
  }
  firstDropMade_ = data["first_drop_made"].AsBool();
}

bool Progress::IsLevelCompleted(const LevelData& level) const {
  auto it = packLastCompletedLevel_.find(level.PackId());
  return it != packLastCompletedLevel_.end() && level.LevelIndex() <= it->second;
}

bool Progress::IsLevelLocked(const LevelData& level, bool unlockAllLevels) const {
  if (unlockAllLevels) return false;
  if (level.LevelIndex() < 1) return false;
  auto it = packLastCompletedLevel_.find(level.PackId());
  if (it == packLastCompletedLevel_.end()) return true;
  return static_cast<std::int64_t>(it->second) + 1 < level.LevelIndex();
}

bool Progress::IsPackLocked(const PackInfo& pack, std::int32_t stars) const {
  switch (pack.unlockType) {
    case PackUnlockType::None:
      return false;
    case PackUnlockType::Coins:
      return !unlockedPacks_.contains(pack.packId);
    case PackUnlockType::Stars:
      return stars < pack.unlockAmount;
  }
  return false;
}

std::int32_t Progress::GetNumCompletedLevels(const PackInfo& pack) const {
  auto it = packLastCompletedLevel_.find(pack.packId);
  return it == packLastCompletedLevel_.end() ? 0 : it->second + 1;
}

float Progress::GetPackProgress(const PackInfo& pack) const {
  // A pack without levels has made no progress (rather than 0 / 0).
  if (pack.LevelCount() == 0) return 0.0f;
  return static_cast<float>(GetNumCompletedLevels(pack)) / static_cast<float>(pack.LevelCount());
}

void Progress::SetLevelComplete(const LevelData& level) {
  auto [it, added] = packLastCompletedLevel_.try_emplace(level.PackId(), level.LevelIndex());
  if (!added && level.LevelIndex() > it->second) it->second = level.LevelIndex();
}

std::shared_ptr<LevelSaveData> Progress::GetLevelSaveData(LevelData& levelData) {
  auto it = levelSaveDatas_.find(levelData.Id());
  if (it == levelSaveDatas_.end()) return CreateLevelSaveData(levelData);
  if (it->second->timestamp == levelData.Timestamp()) {
    DropEntriesOffTheLevel(*it->second, levelData);
    return it->second;
  }
  // The level file changed since this state was saved: start the level fresh.
  levelSaveDatas_.erase(it);
  return CreateLevelSaveData(levelData);
}

std::shared_ptr<LevelSaveData> Progress::CreateLevelSaveData(LevelData& levelData) {
  auto state = std::make_shared<LevelSaveData>(levelData);
  levelSaveDatas_[levelData.Id()] = state;
  return state;
}

// A saved entry that names no piece of the level, or puts a piece off the board, would count as a
// placed piece: the level would complete with pieces still in the tray. Such entries go.
void Progress::DropEntriesOffTheLevel(LevelSaveData& state, LevelData& levelData) {
  const std::vector<PolygonData>& pieces = levelData.PolygonDatas();
  const auto board = static_cast<float>(levelData.GridSize());
  const auto isPiece = [&](std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < pieces.size();
  };
  std::size_t dropped = std::erase_if(state.placedPositions, [&](const auto& entry) {
    const auto& [index, position] = entry;
    if (!isPiece(index)) return true;
    const Rect& bounds = pieces[static_cast<std::size_t>(index)].gridBounds;
    // Written this way round so that NaN is off the board too.
    const bool onBoard = position.x >= 0 && position.y >= 0 && position.x + bounds.width <= board &&
                         position.y + bounds.height <= board;
    return !onBoard;
  });
  dropped +=
      std::erase_if(state.hintsDisplayed, [&](std::int32_t index) { return !isPiece(index); });
  dropped += std::exchange(state.refusedEntries, 0);
  if (dropped == 0) return;
  log::Warning(Format(
      "[GameManager] StartLevel | Dropped {0} saved entries of level {1} that name no piece of it "
      "or lie off its board",
      dropped, levelData.Id()));
}

void Progress::CountLevelStart() {
  numLevelsTillAd_ = std::max(numLevelsTillAd_, -kMaxCounter + 1) - 1;
}

void Progress::Apply(const LevelOutcome& outcome, const LevelData& level,
                     const std::shared_ptr<LevelSaveData>& state) {
  numLevelsCompleted_ = outcome.numLevelsCompletedAfterReward;
  SetLevelComplete(level);
  // A start of the same level meanwhile made a fresh state: that one is being played and stays.
  if (auto saved = levelSaveDatas_.find(level.Id());
      saved != levelSaveDatas_.end() && saved->second == state) {
    levelSaveDatas_.erase(saved);
  }
}

}  // namespace quorrel
