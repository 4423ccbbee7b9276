/*
 * Puts the game's scene-facing calls in front of the model: play and progress calls are passed to
 * the model, its session or its progress, and the results come back as signals. Awake connects
 * those signals, so it has to run before the first level starts; without them no screen opens and
 * no award is given. A started level reaches the analytics and the event hub, and a solved one the
 * analytics and then the awards. The hint count lives in Prefs, apart from the progress that Save
 * and LoadSave handle.
 */
#include "game/game_manager.h"

#include "engine/engine.h"
#include "framework/save_manager.h"
#include "game/game_context.h"
#include "game/game_event_bridge.h"
#include "platform/log.h"

namespace quorrel {
namespace {

constexpr char kTotalHintsKey[] = "TotalHints";
// Marks in Prefs that the first hints were given; a missing value reads as 0, meaning not yet.
constexpr char kCallOnceKey[] = "Call_Once";
constexpr int kFirstRunHints = 3;

}  // namespace

GameManager::GameManager(GameManagerSettings settings) : settings_(std::move(settings)) {}

// Takes effect at the next StartLevel, which copies both numbers into the model; until then a
// solved level is judged by the rules copied in last.
void GameManager::SetRewardRules(std::int32_t numLevelsForReward, std::int32_t numCoinsRewarded) {
  settings_.numLevelsForReward = numLevelsForReward;
  settings_.numCoinsRewarded = numCoinsRewarded;
}

void GameManager::SetScreenCalls(ScreenCall show, std::function<void()> back, ScreenCall backTo) {
  showScreenHook_ = std::move(show);
  backScreenHook_ = std::move(back);
  backToScreenHook_ = std::move(backTo);
}

void GameManager::SetPopupCall(PopupCall show) {
  showPopupHook_ = std::move(show);
}

// Hands out the counter's value from before the step, then wraps: with 3 themes, calls from a
// fresh counter return 0, 1, 2, 0.
std::int32_t GameManager::TakeBackgroundTheme(std::int32_t themeCount) {
  const std::int32_t theme = imgCounter_;
  ++imgCounter_;
  if (imgCounter_ >= themeCount) imgCounter_ = 0;
  return theme;
}

void GameManager::Awake() {
  SingletonComponent<GameManager>::Awake();
  if (SaveManager* saves = SaveManager::Instance()) saves->Register(*this);
  if (const GameContext* context = GameContext::Of(*this)) {
    analytics_.SetContext(context);
    // A client already given through SetHttp wins over the context's.
    if (http_ == nullptr) http_ = context->http;
  }
  // Fresh progress is set up only when no saved section was found; otherwise it would overwrite
  // what was just loaded.
  if (!LoadSave()) model_.progress().StartFresh(settings_.numLevelsBetweenAds, NowMilliseconds());
  // The model begins the session before it raises this signal, so Level() is not null here.
  modelConnections_.Add(model_.levelStarted.Connect([this] {
    analytics_.Started(Session().Level()->Id(), Engine::Get().clock().time());
    SendGameEvent(event_id::kLevelStarted);
  }));
  modelConnections_.Add(model_.screenWanted.Connect([this](const ScreenId& screen) {
    if (showScreenHook_) showScreenHook_(screen);
  }));
  // The clock is read before the celebration starts, so its waits don't count as playing time.
  modelConnections_.Add(model_.levelCompleted.Connect([this](const LevelOutcome& outcome) {
    analytics_.Completed(Engine::Get().clock().time());
    OnLevelCompleted(outcome);
  }));
  Prefs& prefs = Engine::Get().prefs();
  // The flag, not the hint count, decides the gift: a player who has used every hint gets no new
  // three at the next launch.
  if (prefs.GetInt(kCallOnceKey, 0) == 0) {
    prefs.SetInt(kTotalHintsKey, kFirstRunHints);
    prefs.SetInt(kCallOnceKey, 1);
  }
  ShowTotalHints();
}

void GameManager::ShowTotalHints() {
  if (settings_.totalHintAmt)
    settings_.totalHintAmt(std::to_string(Engine::Get().prefs().GetInt(kTotalHintsKey, 0)));
}

BundleInfo* GameManager::Bundle(std::size_t bundleIndex) {
  return bundleIndex < settings_.bundleInfos.size() ? &settings_.bundleInfos[bundleIndex] : nullptr;
}

PackInfo* GameManager::Pack(std::size_t bundleIndex, std::size_t packIndex) {
  BundleInfo* bundle = Bundle(bundleIndex);
  return bundle != nullptr && packIndex < bundle->packInfos.size() ? &bundle->packInfos[packIndex]
                                                                   : nullptr;
}

// Searches the bundles in order; the first pack with the id wins, and an unknown id gives null.
PackInfo* GameManager::FindPack(const std::string& packId) {
  for (BundleInfo& bundle : settings_.bundleInfos) {
    for (PackInfo& pack : bundle.packInfos) {
      if (pack.packId == packId) return &pack;
    }
  }
  return nullptr;
}

bool GameManager::StartLevel(PackInfo& packInfo, LevelData& levelData) {
  // The reward settings are the scene's and may change between levels.
  model_.SetRules({settings_.numLevelsForReward, settings_.numCoinsRewarded});
  // The model has raised its start signals by the time it returns true, so the save below holds
  // the new last-played level. A refused level writes nothing.
  if (!model_.StartLevel(packInfo, levelData)) return false;
  SaveManager::SaveProgress();
  return true;
}

std::shared_ptr<LevelSaveData> GameManager::GetLevelSaveData(LevelData& levelData) {
  return model_.progress().GetLevelSaveData(levelData);
}

void GameManager::ForgetLevelSaveData(const LevelData& level) {
  model_.progress().ForgetLevelSaveData(level.Id());
}

std::shared_ptr<LevelSaveData> GameManager::CreateLevelSaveData(LevelData& levelData) {
  return model_.progress().CreateLevelSaveData(levelData);
}

void GameManager::NextLevel() {
  model_.NextLevel();
}

// Leaves polygonIndex at -1 whenever it returns false. The candidates are checked before the hint
// count, so a board with nothing to hint costs no hint.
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
  // The draw must exclude its end value, since size() is one past the last index: 3 candidates
  // need an index from 0 to 2.
  polygonIndex = candidates[static_cast<std::size_t>(
      GetRandomNumber(0, static_cast<std::int32_t>(candidates.size())))];
  // Marking the piece keeps it out of later draws, so the next hint goes to another one.
  Session().MarkHinted(polygonIndex);
  analytics_.HintUsed();
  prefs.SetInt(kTotalHintsKey, hints - 1);
  ShowTotalHints();
  return true;
}

// Ignores how many hints the player owns; a solved level or none at all gives false.
bool GameManager::HasNothingLeftToHint() const {
  const LevelSession& session = model_.session();
  return session.HasLevel() && !session.IsSolved() && session.HintCandidates().empty();
}

bool GameManager::IsFirstLevelGuideDue() {
  const LevelSession& session = model_.session();
  if (!session.HasLevel() || session.IsSolved()) return false;
  // The qualifier is needed: the member of the same name hides the free function, which holds the
  // actual rule.
  return quorrel::IsFirstLevelGuideDue(model_.progress(), settings_.bundleInfos, *session.Level(),
                                       session.State());
}

std::optional<ContinueTarget> GameManager::ContinueLevel() {
  std::optional<ContinueTarget> target = FindLastPlayed(model_.progress(), settings_.bundleInfos);
  // Having been played is not enough: both locks are asked again, and either one gives no target.
  if (!target || IsPackLocked(*target->pack) || IsLevelLocked(*target->level)) return std::nullopt;
  return target;
}

void GameManager::PolygonPlacedOnBoard(std::int32_t polygonIndex, Vector2 gridPosition) {
  Session().PolygonPlacedOnBoard(polygonIndex, gridPosition);
}

void GameManager::PolygonRemovedFromBoard(std::int32_t polygonIndex) {
  Session().PolygonRemovedFromBoard(polygonIndex);
}

bool GameManager::ResetActiveLevel() {
  if (!Session().Reset()) return false;
  // Counted only after the session really reset, so refused presses don't raise the level's reset
  // figure.
  analytics_.Reset();
  return true;
}

bool GameManager::Undo() {
  return Session().Undo();
}

// Goes through the session's solved signal, so the model records the outcome before
// OnLevelCompleted awards it.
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
