/*
 * Fills one pack row and adds the row's own work to its button. Setup asks the GameManager once
 * whether the pack is locked, then shows either the progress parts or the lock parts, hiding the
 * other set because the same row may be set up again. Awake attaches the listener that logs the
 * press and starts the promotions routine.
 */
#include "ui/pack_list_item.h"

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/currency_manager.h"
#include "game/game_context.h"
#include "game/game_manager.h"
#include "game/online_requests.h"
#include "platform/format.h"
#include "platform/log.h"
#include "widgets/progress_bar.h"

namespace quorrel {

namespace {
void Show(GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

// Without a CurrencyManager the player counts as holding 0, so the row still shows the price.
std::int32_t Held(const char* currencyId) {
  CurrencyManager* currencies = CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
  return currencies != nullptr ? currencies->GetAmount(currencyId) : 0;
}
}  // namespace

void PackListItem::Awake() {
  ClickableListItem::Awake();
  // A second Awake must not add a second listener, or one press would log and load twice.
  if (uiButton == nullptr || boundToButton_) return;
  boundToButton_ = true;
  uiButton->onClick.AddListener([this] {
    LogThisBtnEvent();
    ActivateLevelScreen();
  });
}

void PackListItem::Setup(PackInfo& pack) {
  if (nameText != nullptr) nameText->SetText(pack.packName);
  if (descriptionText != nullptr) descriptionText->SetText(pack.packDescription);
  GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  const bool locked = game != nullptr && game->IsPackLocked(pack);
  Show(lockedContainer, locked);
  Show(lockImg, locked);
  if (progressBarContainer != nullptr) progressBarContainer->gameObject().SetActive(!locked);
  if (progressText != nullptr) progressText->gameObject().SetActive(!locked);
  Show(coinsLockedContainer, locked && pack.unlockType == PackUnlockType::Coins);
  Show(starsLockedContainer, locked && pack.unlockType == PackUnlockType::Stars);
  if (!locked) {
    // An empty pack gets a bar at 0 instead of a division by zero. With 3 of 12 levels completed
    // the bar stands at 0.25 and the text reads "3 / 12".
    const auto n = static_cast<std::int32_t>(pack.LevelCount());
    const std::int32_t k = game != nullptr ? game->GetNumCompletedLevels(pack) : 0;
    if (progressBarContainer != nullptr)
      progressBarContainer->SetProgress(n > 0 ? static_cast<float>(k) / static_cast<float>(n)
                                              : 0.0f);
    if (progressText != nullptr) progressText->SetText(Format("{0} / {1}", k, n));
  } else if (pack.unlockType == PackUnlockType::Stars) {
    // What the player has beside what the pack needs, so the way there is plain.
    if (starsUnlockAmountText != nullptr)
      starsUnlockAmountText->SetText(Format("{0} / {1}", Held("stars"), pack.unlockAmount));
  } else if (pack.unlockType == PackUnlockType::Coins) {
    if (coinsUnlockAmountText != nullptr)
      coinsUnlockAmountText->SetText(Format("{0} / {1}", Held("coins"), pack.unlockAmount));
  }
}

void PackListItem::LogThisBtnEvent() {
  if (const GameContext* context = GameContext::Of(*this); context && context->online)
    context->online->LogAnalyticsEvent("category_btn");
}

void PackListItem::ActivateLevelScreen() {
  log::Info("Activate Level Screen Called....");
  // The routine belongs to this row, so it depends on the row's lifetime.
  if (const GameContext* context = GameContext::Of(*this); context && context->online)
    StartCoroutine(context->online->LoadImageFromURL(false));
}

}  // namespace quorrel
