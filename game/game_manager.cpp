#include "game/game_manager.h"

<<<<<<< HEAD
#include <algorithm>
#include <utility>

=======
>>>>>>> main
#include "engine/engine.h"
#include "framework/save_manager.h"
#include "game/game_event_bridge.h"
#include "platform/log.h"

namespace quorrel {
namespace {

constexpr char kTotalHintsKey[] = "TotalHints";
constexpr char kCallOnceKey[] = "Call_Once";
constexpr int kFirstRunHints = 3;

}  // namespace

GameManager::GameManager(GameManagerSettings settings) : GameManagerSettings(std::move(settings)) {}

void GameManager::Awake() {
  SingletonComponent<GameManager>::Awake();
  if (SaveManager* saves = SaveManager::Instance()) saves->Register(*this);
  unlockedPacks.clear();
  packLastCompletedLevel.clear();
  levelSaveDatas.clear();
  if (!LoadSave()) model_.progress().StartFresh(numLevelsBetweenAds, NowMilliseconds());
  modelConnections_.Add(
      model_.levelStarted.Connect([] { SendGameEvent(event_id::kLevelStarted); }));
  modelConnections_.Add(model_.screenWanted.Connect([this](const ScreenId& screen) {
    if (showScreenHook) showScreenHook(screen);
  }));
  modelConnections_.Add(model_.levelCompleted.Connect(
      [this](const LevelOutcome& outcome) { OnLevelCompleted(outcome); }));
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

PackInfo* GameManager::FindPack(const std::string& packId) {
  for (BundleInfo& bundle : bundleInfos) {
    for (PackInfo& pack : bundle.packInfos) {
      if (pack.packId == packId) return &pack;
    }
  }
  return nullptr;
}

bool GameManager::StartLevel(PackInfo& packInfo, LevelData& levelData) {
  // The reward settings are the scene's and may change between levels.
  model_.SetRules({numLevelsForReward, numCoinsRewarded});
  if (!model_.StartLevel(packInfo, levelData)) return false;
  SaveManager::SaveProgress();
  return true;
}

std::shared_ptr<LevelSaveData> GameManager::GetLevelSaveData(LevelData& levelData) {
<<<<<<< HEAD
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
  dropped += std::exchange(state.refusedEntries, 0);
  if (dropped == 0) return;
  log::Warning(Format(
      "[GameManager] StartLevel | Dropped {0} saved entries of level {1} that name no piece of it "
      "or lie off its board",
      dropped, levelData.Id()));
=======
  return model_.progress().GetLevelSaveData(levelData);
>>>>>>> main
}

std::shared_ptr<LevelSaveData> GameManager::CreateLevelSaveData(LevelData& levelData) {
  return model_.progress().CreateLevelSaveData(levelData);
}

void GameManager::NextLevel() {
  model_.NextLevel();
}

bool GameManager::TryUseHint(std::int32_t& polygonIndex) {
  polygonIndex = -1;
  if (!HasActiveLevel()) {
    log::Error("[GameManager] TryUseHint | Data is null");
    return false;
  }
  const std::vector<std::int32_t> candidates = Session().HintCandidates();
  if (candidates.empty()) return false;

  Prefs& prefs = Engine::Get().prefs();
  const int hints = prefs.GetInt(kTotalHintsKey, 0);
  if (hints < 1) {
    log::Info("Out of hints..");
    return false;
  }
  polygonIndex = candidates[static_cast<std::size_t>(
      GetRandomNumber(0, static_cast<std::int32_t>(candidates.size())))];
  Session().MarkHinted(polygonIndex);
  prefs.SetInt(kTotalHintsKey, hints - 1);
  ShowTotalHints();
  return true;
}

void GameManager::PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition) {
  Session().PolygonPlacedOnBoard(polygonIndex, gridPosition);
}

void GameManager::PolygonRemovedFromBoard(std::int32_t polygonIndex) {
  Session().PolygonRemovedFromBoard(polygonIndex);
}

bool GameManager::ResetActiveLevel() {
  return Session().Reset();
}

bool GameManager::Undo() {
  return Session().Undo();
}

void GameManager::ActiveLevelCompleted() {
  Session().Solve();
}

bool GameManager::IsLevelCompleted(const LevelData& level) const {
  return model_.progress().IsLevelCompleted(level);
}

bool GameManager::IsLevelLocked(const LevelData& level) const {
  return model_.progress().IsLevelLocked(level, DebugUnlockAllLevels());
}

std::int32_t GameManager::GetRandomNumber(std::int32_t startVal, std::int32_t endVal) {
  return Engine::Get().random().Range(startVal, endVal);
}

}  // namespace quorrel
