#pragma once
// What outlives a run: the completed levels per pack, the packs bought with coins, the states of
// levels in progress, the first-time completion counter and the two ad counters; the save section
// "game" is their text. A plain value: no engine, no scene.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/json.h"
#include "platform/json_value.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"
#include "puzzle/pack_info.h"

namespace quorrel {

struct LevelOutcome;

class Progress {
 public:
  // A save's numbers are read into these ranges, whatever a file holds, and the counters change
  // by saturating steps, so no save can make the arithmetic overflow.
  static constexpr std::int32_t kMaxSavedLevelIndex = 1'000'000;
  static constexpr std::int32_t kMaxCounter = 1'000'000'000;  // both ways for the ad countdown
  static constexpr double kMaxTimestampMilliseconds = 253402300800000.0;  // the year 10000

  // A run without a save: the ad countdown starts full, the last ad is now.
  void StartFresh(std::int32_t numLevelsBetweenAds, double nowMilliseconds);
  JsonMap Save() const;
  void Load(const JsonNode& section);

  bool IsLevelCompleted(const LevelData& level) const;
  // The open levels of a pack are the indices 0 to (last completed + 1).
  bool IsLevelLocked(const LevelData& level, bool unlockAllLevels) const;
  // Locked by its unlock type: a coin pack until bought, a star pack while `stars` is short.
  bool IsPackLocked(const PackInfo& pack, std::int32_t stars) const;
  std::int32_t GetNumCompletedLevels(const PackInfo& pack) const;
  float GetPackProgress(const PackInfo& pack) const;
  void SetLevelComplete(const LevelData& level);

  // The level's saved state: the stored one when its level file is unchanged (entries that name
  // no piece or lie off the board dropped), else a fresh one, stored.
  std::shared_ptr<LevelSaveData> GetLevelSaveData(LevelData& levelData);
  std::shared_ptr<LevelSaveData> CreateLevelSaveData(LevelData& levelData);

  // One level start: the ad countdown goes down by one.
  void CountLevelStart();
  // Records a completion as `outcome` computed it: the counter, the pack's progress, and the
  // solved level's state `state` leaves the saved ones (a newer state of the same level stays).
  void Apply(const LevelOutcome& outcome, const LevelData& level,
             const std::shared_ptr<LevelSaveData>& state);

  std::int32_t NumLevelsCompleted() const { return numLevelsCompleted_; }
  std::int32_t NumLevelsTillAd() const { return numLevelsTillAd_; }
  double LastAdTimestamp() const { return lastAdTimestamp_; }

  // The level the player started last, by pack and index: what "Continue" opens. None before
  // the first start.
  struct LevelRef {
    std::string packId;
    std::int32_t levelIndex = 0;
    bool operator==(const LevelRef&) const = default;
  };
  const std::optional<LevelRef>& lastPlayed() const { return lastPlayed_; }
  void SetLastPlayed(LevelRef level) { lastPlayed_ = std::move(level); }
  // Set by the first piece the player ever drops on a board; until then the first level shows
  // how to play it.
  bool firstDropMade() const { return firstDropMade_; }
  void MarkFirstDrop() { firstDropMade_ = true; }
  // The packs bought with coins, by id.
  const std::set<std::string>& unlockedPacks() const { return unlockedPacks_; }
  void UnlockPack(const std::string& packId) { unlockedPacks_.insert(packId); }
  // The highest completed level index per pack id (SetLevelComplete raises it).
  const std::map<std::string, std::int32_t>& packLastCompletedLevel() const {
    return packLastCompletedLevel_;
  }
  // The states of levels in progress, by level id.
  const std::map<std::string, std::shared_ptr<LevelSaveData>>& levelSaveDatas() const {
    return levelSaveDatas_;
  }
  // The level's state is dropped: its next start begins afresh.
  void ForgetLevelSaveData(const std::string& levelId) { levelSaveDatas_.erase(levelId); }

 private:
  static void DropEntriesOffTheLevel(LevelSaveData& state, LevelData& levelData);

  std::optional<LevelRef> lastPlayed_;
  bool firstDropMade_ = false;
  std::set<std::string> unlockedPacks_;
  std::map<std::string, std::int32_t> packLastCompletedLevel_;
  // Shared so that the level in play keeps its state after the state leaves the map.
  std::map<std::string, std::shared_ptr<LevelSaveData>> levelSaveDatas_;

  std::int32_t numLevelsCompleted_ = 0;
  std::int32_t numLevelsTillAd_ = 0;
  double lastAdTimestamp_ = 0;
};

}  // namespace quorrel
