/*
 * Turns one level into a numbered button. Setup settles on a single look_ and derives the icons,
 * the background colour and the button's pressability from it, so they agree with each other. A
 * row may be bound to another level later, so each run switches the icons both on and off.
 * LogThisBtnEvent stands apart from this and does nothing without an online context.
 */
#include "ui/level_list_item.h"

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/game_context.h"
#include "game/game_manager.h"
#include "game/online_requests.h"
#include "puzzle/level_check.h"

namespace quorrel {

namespace {
void Show(GameObject* object, bool shown) {
  if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}
}  // namespace

void LevelListItem::Setup(LevelData& level) {
  ++setupCount_;
  if (levelNumberText != nullptr) levelNumberText->SetText(std::to_string(level.LevelIndex() + 1));
  GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  // Completion is tested before the lock, so a level that is both shows as completed. Without a
  // GameManager both tests are skipped and only CheckPlayable decides.
  if (game != nullptr && game->IsLevelCompleted(level)) {
    look_ = Look::Completed;
  } else if (game != nullptr && game->IsLevelLocked(level)) {
    look_ = Look::Locked;
  } else if (!CheckPlayable(level)) {
    // Only the levels the player could open are read here: the next one of the pack, or all of
    // them with every level unlocked.
    look_ = Look::Broken;
  } else {
    look_ = Look::Playable;
  }
  // A locked row stays pressable; only a broken one is disabled.
  if (Button* button = gameObject().GetComponent<Button>())
    button->SetInteractable(look_ != Look::Broken);
  Show(playIcon, look_ == Look::Playable);
  Show(brokenIcon, look_ == Look::Broken);
  Show(completeIcon, look_ == Look::Completed);
  Show(lockedIcon, look_ == Look::Locked);
  if (btnBg != nullptr) {
    btnBg->SetColor(look_ == Look::Completed                         ? clearedBtnImg
                    : look_ == Look::Locked || look_ == Look::Broken ? lockedBtnImg
                                                                     : currBtnImg);
  }
}

void LevelListItem::LogThisBtnEvent() {
  if (const GameContext* context = GameContext::Of(*this); context && context->online)
    context->online->LogAnalyticsEvent("level_btn");
}

}  // namespace quorrel
