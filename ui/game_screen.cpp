#include "ui/game_screen.h"

#include "board/game_area.h"
#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/sound_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "widgets/toast.h"

namespace quorrel {

namespace {

constexpr float kSpentHintAlpha = 0.45f;

GameManager* Manager() {
  return GameManager::Exists() ? GameManager::Instance() : nullptr;
}
}  // namespace

void GameScreen::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  if (gameArea != nullptr) {
    gameArea->Initialize();
    // The board reports its drops to the level in play, which also locks it once solved.
    if (GameManager* manager = Manager(); manager != nullptr && gameArea->listener() == nullptr) {
      gameArea->SetListener(&manager->Session());
    }
  }
  if (undoButton != nullptr) undoButton->onClick.AddListener([this] { OnUndoClicked(); });
  ListenToKeys();
  if (resetButton != nullptr) resetButton->onClick.AddListener([this] { OnResetClicked(); });
  if (hintButton != nullptr) hintButton->onClick.AddListener([this] { OnHintClicked(); });
  if (GameEventManager::Exists()) {
    levelStartedHandler_ = GameEventManager::Instance()->RegisterEventHandler(
        GameEventManager::LevelStartedEventId,
        [this](const std::string& eventId, const EventData& data) {
          OnLevelStarted(eventId, data);
        });
  }
}

void GameScreen::OnDestroy() {
  if (levelStartedHandler_ != 0 && GameEventManager::Exists()) {
    GameEventManager::Instance()->UnRegisterEventHandler(GameEventManager::LevelStartedEventId,
                                                         levelStartedHandler_);
  }
  levelStartedHandler_ = 0;
  // The badge goes with the screen; the game manager must not write into it afterwards.
  if (hintsLeftText != nullptr && GameManager::Exists())
    GameManager::Instance()->SetHintCounter({});
}

void GameScreen::OnLevelStarted(const std::string& /*eventId*/, const EventData& /*data*/) {
  SetupGameArea();
}

void GameScreen::SetupGameArea() {
  GameManager* manager = Manager();
  if (manager == nullptr || gameArea == nullptr) return;
  LevelData* level = manager->ActiveLevelData();
  LevelSaveData* save = manager->ActiveLevelSaveData();
  if (level == nullptr || save == nullptr) return;
  gameArea->SetupLevel(*level, *save);
}

void GameScreen::OnResetClicked() {
  GameManager* manager = Manager();
  // A solved level is locked: Reset leaves its board as it is.
  if (manager == nullptr || !manager->ResetActiveLevel()) return;
  SetupGameArea();
}

void GameScreen::OnHintClicked() {
  GameManager* manager = Manager();
  if (manager == nullptr || gameArea == nullptr) return;
  // Nothing is spent then, but the press is answered.
  if (manager->HasNothingLeftToHint()) {
    if (notice != nullptr) notice->Show(kNothingLeftToHintText);
    return;
  }
  std::int32_t polygonIndex = -1;
  if (!manager->TryUseHint(polygonIndex)) {
    // Refused with pieces left to show: the hints ran out.
    if (notice != nullptr && manager->ActiveLevelData() != nullptr &&
        !manager->IsLevelCompleteRunning())
      notice->Show(kNoHintsLeftText);
    return;
  }
  gameArea->DisplayHint(polygonIndex);
  if (SoundManager::Exists()) SoundManager::Instance()->Play("hint");
}

void GameScreen::ShowHintsLeftFrom(GameManager& gameManager) {
  Text* badge = hintsLeftText;
  if (badge == nullptr) return;
  // Out of hints the button stays pressable (the game manager answers it) but reads as spent.
  CanvasGroup* look = nullptr;
  if (hintButton != nullptr) {
    GameObject& button = hintButton->gameObject();
    look = button.GetComponent<CanvasGroup>();
    if (look == nullptr) look = &button.AddComponent<CanvasGroup>();
  }
  auto show = [badge, look](const std::string& text) {
    badge->SetText(text);
    if (look != nullptr) look->alpha = text == "0" ? kSpentHintAlpha : 1;
  };
  gameManager.SetHintCounter(show);
  show(std::to_string(Engine::Get().prefs().GetInt("TotalHints", 0)));
}

}  // namespace quorrel
