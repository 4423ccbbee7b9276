#pragma once
// The central object of play. It holds the catalogue, knows the active pack, level and level
// state, starts levels, records what the board reports about placed pieces, decides when a
// level is solved, hands out hints, answers the lock and progress questions, and keeps the
// save section "game".

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"
#include "framework/currency_manager.h"
#include "framework/saveable.h"
#include "framework/singleton_component.h"
#include "game/level_analytics.h"
#include "game/model/game_model.h"
#include "game/model/player_start.h"
#include "game/popup_payloads.h"
#include "platform/http.h"
#include "platform/math.h"
#include "puzzle/bundle_info.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"
#include "puzzle/pack_info.h"

namespace quorrel {

#ifdef QUORREL_DEVELOPMENT
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

// The scene's settings of the game manager.
struct GameManagerSettings {
  std::vector<BundleInfo> bundleInfos;
  std::int32_t numLevelsForReward = 10;
  std::int32_t numCoinsRewarded = 100;
  std::int32_t numLevelsBetweenAds = 0;
  // Development switches; they count only in a development build.
  bool unlockAllPacks = false;
  bool unlockAllLevels = false;
  TextWriter totalHintAmt;  // shows the hint counter
  // The store's app-details address; the package identifier is appended as the value of "id".
  std::string storePageAddress;
  // The connectivity probe's address; empty: no probe runs and the offline panel never shows.
  std::string probeAddress;
};

// How long the probe waits between probes and the retry loader stays up.
inline constexpr float kProbeIntervalSeconds = 3.0f;
inline constexpr float kRetryLoaderSeconds = 3.0f;

class Button;
class Canvas;
class GameObject;
class ParticleBurst;
class Text;

// The scene objects the façade drives: the celebration, the leaderboard panel and the offline
// panel with its retry. The interface hands them over once it is built; any may be null.
struct GameManagerViews {
  ParticleBurst* starParticleSystem = nullptr;  // played when a level is solved
  Canvas* canvas = nullptr;                     // the main UI canvas
  GameObject* leaderBoardPopup = nullptr;
  Text* myStars = nullptr;     // the leaderboard's copy of the player's stars
  Text* totalStars = nullptr;  // the player's star total as shown
  GameObject* noInternetPopup = nullptr;
  GameObject* retryLoader = nullptr;
  GameObject* retryText = nullptr;
  Button* retryBtn = nullptr;
};

// The settings are the scene's (bundleInfos, numLevelsForReward, ...), copied at construction
// and read through settings().
class GameManager : public SingletonComponent<GameManager>, public ISaveable {
 public:
  GameManager() = default;
  explicit GameManager(GameManagerSettings settings);

  const GameManagerSettings& settings() const { return settings_; }
  // The reward of the next levels started: coins every numLevelsForReward first completions.
  void SetRewardRules(std::int32_t numLevelsForReward, std::int32_t numCoinsRewarded);

  void Awake() override;
  // Starts the connectivity probe.
  void Start() override;

  // The rules behind the façade: progress, the level in play, the completion outcome.
  GameModel& Model() { return model_; }
  LevelSession& Session() { return model_.session(); }

  // Levels and play.
  // Makes the level active and opens the game screen. A level that cannot be played (malformed
  // file, no pieces) is refused with an error line and the active level stays as it was.
  bool StartLevel(PackInfo& packInfo, LevelData& levelData);
  void NextLevel();
  bool TryUseHint(std::int32_t& polygonIndex);
  // True when a level is in play and every piece of it is hinted or lies at its solution: a hint
  // press can show nothing more.
  bool HasNothingLeftToHint() const;
  void PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition);
  void PolygonRemovedFromBoard(std::int32_t polygonIndex);
  // False when nothing was reset: no active level, or it is solved (the board is locked).
  bool ResetActiveLevel();
  // Takes back the last placement or removal of the active level; false when there is none.
  bool Undo();
  // Starts the level-complete routine directly (at most once per started level).
  void ActiveLevelCompleted();
  bool IsLevelCompleted(const LevelData& level) const;
  bool IsLevelLocked(const LevelData& level) const;
  std::shared_ptr<LevelSaveData> GetLevelSaveData(LevelData& levelData);
  std::shared_ptr<LevelSaveData> CreateLevelSaveData(LevelData& levelData);
  std::int32_t GetRandomNumber(std::int32_t startVal, std::int32_t endVal);

  // Where a player picks up. The guide of the player's first level shows on the level in play
  // until the first piece is dropped; Continue opens the level last played while it is in the
  // catalogue and open.
  bool IsFirstLevelGuideDue();
  std::optional<ContinueTarget> ContinueLevel();

  // Progress and unlocking.
  bool IsPackLocked(const PackInfo& pack) const;
  bool TryUnlockPackWithCoins(const PackInfo& pack);
  std::int32_t GetNumCompletedLevels(const PackInfo& pack) const;
  float GetPackProgress(const PackInfo& pack) const;
  void SetLevelComplete(const LevelData& level);

  // Level completion: the celebration of a solved level (its outcome is recorded and awarded the
  // moment it is solved), and the close handler of the popup "level_complete".
  Routine Levlcomplate(LevelOutcome outcome);
  void OnLevelCompletePopupClosed(bool cancelled, const PopupData& data);
  // True once the active level is solved (the routine runs once per start).
  bool IsLevelCompleteRunning() const { return model_.session().IsSolved(); }

  // The leaderboard panel and the store page.
  void ShowLeaderBoard();
  void HideLeaderBoard();
  // Opens storePageAddress + the package identifier through the engine's URL opener (which
  // opens only plain http and https addresses).
  void UpdateGame();

  // The connectivity probe: one loop for the whole run. It asks probeAddress, hides
  // noInternetPopup when an answer came (2xx) and shows it otherwise, then waits
  // kProbeIntervalSeconds. CheckInternetConnection starts the loop, or, when it runs already,
  // makes it probe again at once rather than starting a second loop; RetryCheck does the same
  // behind the retry loader.
  void CheckInternetConnection();
  void RetryCheck();
  void HideRetryLoader();
  bool IsProbeRunning() const { return probeLoop_ != 0 && IsRoutineRunning(probeLoop_); }

  // The saved section (its ranges are the progress's).
  static constexpr std::int32_t kMaxSavedLevelIndex = Progress::kMaxSavedLevelIndex;
  static constexpr std::int32_t kMaxCounter = Progress::kMaxCounter;
  static constexpr double kMaxTimestampMilliseconds = Progress::kMaxTimestampMilliseconds;
  std::string SaveId() const override { return "game"; }
  JsonMap Save() override;
  bool LoadSave();

  // Development switches: the setting in a development build, false otherwise.
  bool DebugUnlockAllPacks() const { return kDevelopmentBuild && settings_.unlockAllPacks; }
  bool DebugUnlockAllLevels() const { return kDevelopmentBuild && settings_.unlockAllLevels; }

  // The catalogue. It is fixed for the run: no bundle or pack is ever added or removed, so the
  // pointers the screens, events and popups keep to them stay valid. Bundle and Pack hand out
  // an element for what changes inside it (a pack's level records, made on first use); null
  // out of range.
  const std::vector<BundleInfo>& BundleInfos() const { return settings_.bundleInfos; }
  BundleInfo* Bundle(std::size_t bundleIndex);
  PackInfo* Pack(std::size_t bundleIndex, std::size_t packIndex);
  PackInfo* FindPack(const std::string& packId);
  PackInfo* ActivePackInfo() const { return model_.session().Pack(); }
  LevelData* ActiveLevelData() const { return model_.session().Level(); }
  LevelSaveData* ActiveLevelSaveData() const { return model_.session().State(); }
  std::int32_t NumLevelsCompleted() const { return model_.progress().NumLevelsCompleted(); }
  std::int32_t NumLevelsTillAd() const { return model_.progress().NumLevelsTillAd(); }
  double LastAdTimestamp() const { return model_.progress().LastAdTimestamp(); }

  // A level's saved state is dropped: its next start begins afresh.
  void ForgetLevelSaveData(const LevelData& level);

  // Calls into the screen and popup layer; the screen manager and the popup manager set them
  // when they exist (and clear them with empty functions), and an unset one does nothing.
  using ScreenCall = std::function<void(const std::string& screenId)>;
  using PopupCall = std::function<void(const std::string& popupId, const PopupData& data,
                                       PopupClosedCallback onClosed)>;
  void SetScreenCalls(ScreenCall show, std::function<void()> back, ScreenCall backTo);
  void SetPopupCall(PopupCall show);
  // Where the hint counter is written from now on (the game screen's badge); empty: nowhere.
  void SetHintCounter(TextWriter totalHintAmt) { settings_.totalHintAmt = std::move(totalHintAmt); }

  void SetViews(const GameManagerViews& views) { views_ = views; }
  const GameManagerViews& views() const { return views_; }
  // The probe's client (the scene context's unless set); without one the probe does not run.
  void SetHttp(HttpClient* http) { http_ = http; }

  // The background theme a screen takes as it starts: the themes go round, one a screen, over
  // `themeCount`; imgCounter is the one the next screen takes.
  std::int32_t TakeBackgroundTheme(std::int32_t themeCount);
  std::int32_t imgCounter() const { return imgCounter_; }

 private:
  bool HasActiveLevel() const { return model_.session().HasLevel(); }
  void ShowTotalHints();
  void OnLevelCompleted(const LevelOutcome& outcome);
  Routine ProbeLoop();

  GameManagerSettings settings_;
  GameModel model_;
  GameManagerViews views_;
  HttpClient* http_ = nullptr;
  ScreenCall showScreenHook_;
  std::function<void()> backScreenHook_;
  ScreenCall backToScreenHook_;
  PopupCall showPopupHook_;
  std::int32_t imgCounter_ = 0;
  ConnectionList modelConnections_;
  LevelAnalytics analytics_;
  RoutineId probeLoop_ = 0;
  bool probeNow_ = false;  // a retry asked the loop to probe without waiting out its interval
};

}  // namespace quorrel
