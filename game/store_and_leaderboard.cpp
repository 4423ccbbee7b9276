// The leaderboard panel and the link to the game's store page.
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "platform/log.h"

namespace quorrel {

void GameManager::ShowLeaderBoard() {
  if (leaderBoardPopup != nullptr) leaderBoardPopup->SetActive(true);
  // The star count is copied from the total's label when the panel opens, so a later change shows
  // only at the next opening.
  if (myStars != nullptr && totalStars != nullptr) myStars->SetText(totalStars->text());
}

void GameManager::HideLeaderBoard() {
  if (leaderBoardPopup != nullptr) leaderBoardPopup->SetActive(false);
}

void GameManager::UpdateGame() {
  if (storePageAddress.empty()) {
    log::Warning("[GameManager] UpdateGame | No store page address is set");
    return;
  }
  // The package id is appended with no separator, so the address must end exactly where the id
  // belongs.
  Engine::Get().OpenURL(storePageAddress + Engine::Get().app().packageId);
}

}  // namespace quorrel
