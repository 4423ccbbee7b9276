#include "game/game_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "framework/json_value.h"
#include "framework/save_manager.h"
#include "game/game_event_bridge.h"
#include "platform/format.h"
#include "platform/log.h"
#include "puzzle/level_check.h"

namespace quorrel {
namespace {

constexpr char kTotalHintsKey[] = "TotalHints";
constexpr char kCallOnceKey[] = "Call_Once";
constexpr int kFirstRunHints = 3;
// Squared distance below which a placed piece counts as lying at its solution position; the
// single-precision value of 1e-10.
constexpr float kSolvedDistanceSquared = 1e-10f;

}  // namespace

GameManager::GameManager(GameManagerSettings settings) : GameManagerSettings(std::move(settings)) {}

void GameManager::Awake() {
  SingletonComponent<GameManager>::Awake();
  if (SaveManager* saves = SaveManager::Instance()) saves->Register(*this);
  unlockedPacks.clear();
  packLastCompletedLevel.clear();
  levelSaveDatas.clear();
  if (!LoadSave()) {
    numLevelsTillAd_ = numLevelsBetweenAds;
    lastAdTimestamp_ = NowMilliseconds();
  }
  Prefs& prefs = Engine::Get().prefs();
  if (prefs.GetInt(kCallOnceKey, 0) == 0) {
    prefs.SetInt(kTotalHintsKey, kFirstRunHints);
    prefs.SetInt(kCallOnceKey, 1);
  }
  ShowTotalHints();
}

void GameManager::ShowTotalHints() {
  if (totalHintAmt) totalHintAmt(std::to_string(Engine::Get().prefs().GetInt(kTotalHintsKey, 0)));
}

bool GameManager::HasActiveLevel() const {
  return activePackInfo_ != nullptr && activeLevelData_ != nullptr &&
         activeLevelSaveData_ != nullptr;
}

PackInfo* GameManager::FindPack(const std::string& packId) {
  for (BundleInfo& bundle : bundleInfos) {
    for (PackInfo& pack : bundle.packInfos) {
      if (pack.packId == packId) return &pack;
    }
  }
  return nullptr;
}

bool GameManager::StartLevel(PackInfo& packInfo, LevelData& levelData) {
  // A level without pieces, or whose pieces do not tile its board, could never be completed; the
  // board must never be handed one.
  if (const std::string why = WhyUnplayable(levelData); !why.empty()) {
    log::Error(
        Format("[GameManager] StartLevel | Level {0} cannot be played: {1}", levelData.Id(), why));
    return false;
  }
  // A level started again while its completion is still celebrated is solved: its state, every
  // piece placed, is on its way out, and the level starts afresh.
  if (levelCompleteStarted_ && activeLevelData_ == &levelData) levelSaveDatas.erase(levelData.Id());
  activePackInfo_ = &packInfo;
  activeLevelData_ = &levelData;
  activeLevelSaveData_ = GetLevelSaveData(levelData);
  levelCompleteStarted_ = false;
  ++levelStarts_;
  analytics_.Started(levelData.Id(), Engine::Get().clock().time());
  SendGameEvent("LevelStarted");
  if (showScreenHook) showScreenHook("game");
  numLevelsTillAd_ = std::max(numLevelsTillAd_, -kMaxCounter + 1) - 1;
  SaveManager::SaveProgress();
  return true;
}

std::shared_ptr<LevelSaveData> GameManager::GetLevelSaveData(LevelData& levelData) {
  auto it = levelSaveDatas.find(levelData.Id());
  if (it == levelSaveDatas.end()) return CreateLevelSaveData(levelData);
  if (it->second->timestamp == levelData.Timestamp()) {
    DropEntriesOffTheLevel(*it->second, levelData);
    return it->second;
  }
  // The level file changed since this state was saved: start the level fresh.
  levelSaveDatas.erase(it);
  return CreateLevelSaveData(levelData);
}

// A saved entry that names no piece of the level, or puts a piece off the board, would count as a
// placed piece: the level would complete with pieces still in the tray. Such entries go.
void GameManager::DropEntriesOffTheLevel(LevelSaveData& state, LevelData& levelData) {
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
  if (dropped == 0) return;
  log::Warning(Format(
      "[GameManager] StartLevel | Dropped {0} saved entries of level {1} that name no piece of it "
      "or lie off its board",
      dropped, levelData.Id()));
}

std::shared_ptr<LevelSaveData> GameManager::CreateLevelSaveData(LevelData& levelData) {
  auto state = std::make_shared<LevelSaveData>(levelData);
  levelSaveDatas[levelData.Id()] = state;
  return state;
}

void GameManager::NextLevel() {
  if (!HasActiveLevel()) {
    log::Error("[GameManager] NextLevel | Data is null");
    return;
  }
  const std::size_t next = static_cast<std::size_t>(activeLevelData_->LevelIndex()) + 1;
  const LevelDataList& levels = activePackInfo_->LevelDatas();
  if (next >= levels.size()) return;
  StartLevel(*activePackInfo_, *levels[next]);
}

bool GameManager::TryUseHint(std::int32_t& polygonIndex) {
  polygonIndex = -1;
  if (!HasActiveLevel()) {
    log::Error("[GameManager] TryUseHint | Data is null");
    return false;
  }
  const std::vector<PolygonData>& pieces = activeLevelData_->PolygonDatas();
  std::vector<std::int32_t> candidates;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    if (activeLevelSaveData_->IsHintDisplayed(index)) continue;
    auto placed = activeLevelSaveData_->placedPositions.find(index);
    if (placed != activeLevelSaveData_->placedPositions.end() &&
        (placed->second - pieces[i].gridBounds.position()).SqrMagnitude() <
            kSolvedDistanceSquared) {
      continue;
    }
    candidates.push_back(index);
  }
  if (candidates.empty()) return false;

  Prefs& prefs = Engine::Get().prefs();
  const int hints = prefs.GetInt(kTotalHintsKey, 0);
  if (hints < 1) {
    log::Info("Out of hints..");
    return false;
  }
  polygonIndex = candidates[static_cast<std::size_t>(
      GetRandomNumber(0, static_cast<std::int32_t>(candidates.size())))];
  activeLevelSaveData_->AddHintDisplayed(polygonIndex);
  analytics_.HintUsed();
  prefs.SetInt(kTotalHintsKey, hints - 1);
  ShowTotalHints();
  return true;
}

void GameManager::PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition) {
  if (!HasActiveLevel()) {
    log::Error("[GameManager] PolygonPlacedOnBoard | Data is null");
    return;
  }
  activeLevelSaveData_->placedPositions[polygonIndex] = gridPosition;
  if (activeLevelSaveData_->placedPositions.size() == activeLevelData_->PolygonDatas().size()) {
    StartLevelCompleteOnce();
  }
}

void GameManager::PolygonRemovedFromBoard(std::int32_t polygonIndex) {
  if (!HasActiveLevel()) {
    log::Error("[GameManager] PolygonRemovedFromBoard | Data is null");
    return;
  }
  activeLevelSaveData_->placedPositions.erase(polygonIndex);
}

void GameManager::ResetActiveLevel() {
  if (!HasActiveLevel()) {
    log::Error("[GameManager] ResetActiveLevel | Data is null");
    return;
  }
  activeLevelSaveData_->placedPositions.clear();
  analytics_.Reset();
}

void GameManager::ActiveLevelCompleted() {
  if (!HasActiveLevel()) {
    log::Error("[GameManager] ActiveLevelCompleted | Data is null");
    return;
  }
  StartLevelCompleteOnce();
}

void GameManager::StartLevelCompleteOnce() {
  // The board keeps taking moves until "ActiveLevelCompleted" reaches it; a second start would
  // award the star and the coins twice.
  if (levelCompleteStarted_ || activeLevelData_ == nullptr) return;
  levelCompleteStarted_ = true;
  analytics_.Completed(Engine::Get().clock().time());
  StartCoroutine(Levlcomplate());
}

bool GameManager::IsLevelCompleted(const LevelData& level) const {
  auto it = packLastCompletedLevel.find(level.PackId());
  return it != packLastCompletedLevel.end() && level.LevelIndex() <= it->second;
}

bool GameManager::IsLevelLocked(const LevelData& level) const {
  if (DebugUnlockAllLevels()) return false;
  if (level.LevelIndex() < 1) return false;
  auto it = packLastCompletedLevel.find(level.PackId());
  if (it == packLastCompletedLevel.end()) return true;
  return static_cast<std::int64_t>(it->second) + 1 < level.LevelIndex();
}

std::int32_t GameManager::GetRandomNumber(std::int32_t startVal, std::int32_t endVal) {
  return Engine::Get().random().Range(startVal, endVal);
}

}  // namespace quorrel
