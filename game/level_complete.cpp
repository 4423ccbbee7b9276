// A solved level's presentation: the awards of its outcome, the celebration, the popup
// "level_complete", and what the popup's buttons lead to.
#include <cstdint>

#include "engine/ui/canvas_group.h"
#include "engine/ui/particle_burst.h"
#include "framework/currency_manager.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/game_event_bridge.h"
#include "game/game_manager.h"

namespace quorrel {

void GameManager::OnLevelCompleted(const LevelOutcome& outcome) {
  // The model has recorded the completion; the currencies are the scene's. The coins are given
  // without writing the coin text: the popup's coin animation counts it up.
  {
    // The star, the coins and the record are written together, the moment they are given.
    SaveBatch awards;
    if (CurrencyManager* currencies =
            CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr) {
      if (outcome.starsAwarded > 0) currencies->Give("stars", outcome.starsAwarded);
      if (outcome.rewardReached) currencies->Give("coins", outcome.coinsAwarded);
    }
    SaveManager::SaveProgress();
  }
  StartCoroutine(Levlcomplate(outcome));
}

Routine GameManager::Levlcomplate(LevelOutcome outcome) {
  const std::uint32_t startsBefore = Session().StartCount();
  // Camera space lets the particle burst draw in front of the interface.
  if (views_.canvas != nullptr) views_.canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  co_await WaitForSeconds{0.2f};
  if (views_.starParticleSystem != nullptr) views_.starParticleSystem->Play();
  co_await WaitForSeconds{3.0f};

  // The player left during the celebration and started a level (this one again or another): the
  // popup's Next would count from that level, and the completion event would stop its board.
  if (Session().StartCount() != startsBefore) {
    if (views_.canvas != nullptr)
      views_.canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    // No popup counts the coins up: the counter shows them at once.
    if (outcome.rewardReached && CurrencyManager::Exists()) {
      CurrencyManager::Instance()->UpdateCurrencyText("coins", -1);
    }
    co_return;
  }

  const PopupData data = LevelCompleteData::Of(outcome).ToPopupData();
  if (SoundManager::Exists()) SoundManager::Instance()->Play("level-completed");
  if (showPopupHook_) {
    showPopupHook_(popup_id::kLevelComplete, data, [this](bool cancelled, const PopupData& closed) {
      OnLevelCompletePopupClosed(cancelled, closed);
    });
  }
  SendGameEvent(event_id::kActiveLevelCompleted);
}

void GameManager::OnLevelCompletePopupClosed(bool /*cancelled*/, const PopupData& data) {
  const std::optional<std::string> action = PopupAction::From(data);
  if (!action) return;
  if (*action == level_complete_action::kNextLevel) {
    NextLevel();
  } else if (*action == level_complete_action::kBackToLevelList) {
    if (backScreenHook_) backScreenHook_();
  } else if (*action == level_complete_action::kBackToBundleList) {
    if (backToScreenHook_) backToScreenHook_(screen_id::kBundles);
  }
}

}  // namespace quorrel
