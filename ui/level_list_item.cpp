/*
 * Fills one level button from the game manager's view of its level. Rows are reused as the list
 * scrolls, so Setup sets the icons for whichever look applies and clears the other two.
 */
#include "ui/level_list_item.h"

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/game_manager.h"
#include "game/online_requests.h"

namespace quorrel {

namespace {
// Skips objects already in the wanted state, which spares needless switching on rebinding.
void Show(GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}
}  // namespace

void LevelListItem::Setup(LevelData& level) {
  ++setupCount_;
  if (levelNumberText != nullptr) levelNumberText->SetText(std::to_string(level.LevelIndex() + 1));
  GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  // Completed is tested before locked, so it wins if both hold. Without a game manager the level
  // looks playable.
  if (game != nullptr && game->IsLevelCompleted(level)) {
    look_ = Look::Completed;
  } else if (game != nullptr && game->IsLevelLocked(level)) {
    look_ = Look::Locked;
  } else {
    look_ = Look::Playable;
  }
  Show(playIcon, look_ == Look::Playable);
  Show(completeIcon, look_ == Look::Completed);
  Show(lockedIcon, look_ == Look::Locked);
  if (btnBg != nullptr) {
    btnBg->SetColor(look_ == Look::Completed ? clearedBtnImg
                    : look_ == Look::Locked  ? lockedBtnImg
                                             : currBtnImg);
  }
}

void LevelListItem::LogThisBtnEvent() {
  if (OnlineRequests* online = OnlineRequests::Current()) online->LogAnalyticsEvent("level_btn");
}

}  // namespace quorrel
