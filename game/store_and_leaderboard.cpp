// The leaderboard panel and the link to the game's store page.
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "platform/log.h"

namespace quorrel {

// Switches the popup on or off and hands the engine a store address, skipping a step when a view
// it needs is null or the address is empty.
void GameManager::ShowLeaderBoard() {
  if (views_.leaderBoardPopup != nullptr) views_.leaderBoardPopup->SetActive(true);
  if (views_.myStars != nullptr && views_.totalStars != nullptr)
    views_.myStars->SetText(views_.totalStars->text());
}

void GameManager::HideLeaderBoard() {
  if (views_.leaderBoardPopup != nullptr) views_.leaderBoardPopup->SetActive(false);
}

void GameManager::UpdateGame() {
  if (settings_.storePageAddress.empty()) {
    log::Warning("[GameManager] UpdateGame | No store page address is set");
    return;
  }
  // The package id is appended with no separator, so the stored address must already end where the
  // id belongs.
  Engine::Get().OpenURL(settings_.storePageAddress + Engine::Get().app().packageId);
}

}  // namespace quorrel
