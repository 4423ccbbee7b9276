/*
 * Fills one of two list containers with pooled pack rows and slides it in place of the other.
 * Initialize makes the second container and the pools, so it has to run before Show, which draws
 * through UpdateUI. An arrow click remembers the old index, moves the current one with
 * SetBundleIndex and calls UpdateUI, which fills the container out of view, starts both slides and
 * then swaps the active pointer. A click on a row leads to the pack's levels, to a stars popup, or
 * to a purchase popup whose answer returns to OnPurchasePackPopupClosed.
 */
#include "ui/bundle_screen.h"

#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "ui/pack_list_item.h"
#include "ui/popup_manager.h"
#include "ui/screen_manager.h"
#include "widgets/ui_animation.h"

namespace quorrel {

void BundleScreen::Connect() {
  // Once, at start-up: the scene sets the fields after the component is made.
  if (connected_) return;
  // Set before the listeners are added, so a second Initialize does not add them again.
  connected_ = true;
  if (leftGroup != nullptr) leftGroup->SetColor(disabledImg);
  if (rightGroup != nullptr) rightGroup->SetColor(activeImg);
  if (leftBundleButton != nullptr)
    leftBundleButton->onClick.AddListener([this] { OnLeftButtonClicked(); });
  if (rightBundleButton != nullptr)
    rightBundleButton->onClick.AddListener([this] { OnRightButtonClicked(); });
}

// Falls back to the first template in the map's key order when the name is unknown, and to an
// empty ObjectTemplate when the map has no entries.
ObjectTemplate BundleScreen::TemplateFor(const BundleInfo& bundle) const {
  if (auto it = rowTemplates.find(bundle.packListItemTemplate); it != rowTemplates.end())
    return it->second;
  log::Error("[BundleScreen] No pack row template named \"" + bundle.packListItemTemplate +
             "\" for the bundle " + bundle.bundleName + "; using the first one");
  return rowTemplates.empty() ? ObjectTemplate{} : rowTemplates.begin()->second;
}

void BundleScreen::Initialize() {
  Connect();
  GameObject& pools = ObjectPool::CreatePoolContainer(&gameObject(), "pool_container");
  if (packListContainer != nullptr && containerTemplate) {
    GameObject& copy =
        scene().Instantiate(containerTemplate, packListContainer->gameObject().parent());
    packListContainerClone_ = &copy.rectTransform();
  }
  packListPools_.clear();
  if (GameManager::Exists()) {
    for (const BundleInfo& bundle : GameManager::Instance()->BundleInfos()) {
      // Pools are stored in bundle order, since UpdateUI picks the pool by the bundle's index. The
      // bundle list must therefore keep its order and size until the next Initialize.
      packListPools_.push_back(
          std::make_unique<ObjectPool>(TemplateFor(bundle), 1, &pools, PoolBehaviour::Deactivate));
    }
  }
  previousBundleIndex_ = -1;
  // This only selects and announces the first bundle. Its rows are not drawn until Show calls
  // UpdateUI.
  SetBundleIndex(0);
  activePackListContainer_ = packListContainer;
}

void BundleScreen::Show(bool back, bool immediate) {
  Screen::Show(back, immediate);
  UpdateUI(false);
}

// Stores the index as given, without clamping, and sends the event only when a bundle exists
// there. It redraws nothing: the arrow handlers call UpdateUI afterwards.
void BundleScreen::SetBundleIndex(int index) {
  currentBundleIndex_ = index;
  if (!GameManager::Exists()) return;
  // Negative values are caught before the cast, which would turn -1 into a huge unsigned index.
  BundleInfo* bundle =
      index < 0 ? nullptr : GameManager::Instance()->Bundle(static_cast<std::size_t>(index));
  if (bundle == nullptr) return;
  if (GameEventManager::Exists()) {
    GameEventManager::Instance()->SendEvent(GameEventManager::BundleSelectedEventId,
                                            {EventArg(*bundle)});
  }
}

void BundleScreen::OnLeftButtonClicked() {
  // Clicks during a slide are dropped, because the container UpdateUI would refill is the one
  // still sliding out.
  if (isAnimatingContainers_ || currentBundleIndex_ <= 0) return;
  previousBundleIndex_ = currentBundleIndex_;
  SetBundleIndex(currentBundleIndex_ - 1);
  UpdateUI(true);
}

void BundleScreen::OnRightButtonClicked() {
  if (isAnimatingContainers_ || !GameManager::Exists()) return;
  // With three bundles, index 2 gives 2 + 1 >= 3 and the click does nothing; index 1 may still
  // move on.
  if (currentBundleIndex_ + 1 >= static_cast<int>(GameManager::Instance()->BundleInfos().size()))
    return;
  previousBundleIndex_ = currentBundleIndex_;
  SetBundleIndex(currentBundleIndex_ + 1);
  UpdateUI(true);
}

// Dereferences without a check, so both containers must exist.
RectTransform& BundleScreen::OtherContainer() const {
  return activePackListContainer_ == packListContainerClone_ ? *packListContainer
                                                             : *packListContainerClone_;
}

void BundleScreen::UpdateUI(bool animate) {
  if (!GameManager::Exists() || activePackListContainer_ == nullptr ||
      packListContainerClone_ == nullptr)
    return;
  BundleInfo* shown =
      currentBundleIndex_ < 0
          ? nullptr
          : GameManager::Instance()->Bundle(static_cast<std::size_t>(currentBundleIndex_));
  if (shown == nullptr) return;
  // An animated change fills the container out of view, so the old rows stay visible while they
  // slide away. Otherwise the active one is refilled in place.
  RectTransform& container = animate ? OtherContainer() : *activePackListContainer_;
  // The container still holds the rows from its last use. They go back first, or the new rows
  // would be added below them.
  ObjectPool::ReturnChildObjectsToPool(container.gameObject());
  BundleInfo& bundle = *shown;
  UpdateBundleHeader(bundle, animate);
  ObjectPool& pool = *packListPools_[static_cast<std::size_t>(currentBundleIndex_)];
  for (PackInfo& pack : bundle.packInfos) {
    PackListItem* row = pool.GetObject<PackListItem>(&container.gameObject());
    if (row == nullptr) continue;
    row->Setup(pack);
    // The row keeps a pointer into packInfos, so those elements must stay in place while the row
    // is in use. OnPackItemSelected casts to exactly PackInfo*, so the stored type must match.
    row->Data = &pack;
    // Plain assignment replaces the handler a reused row may still carry, so one click gives one
    // call.
    row->OnListItemClicked = [this](int index, const std::any& data) {
      OnPackItemSelected(index, data);
    };
  }
  if (packListScrollRect != nullptr) {
    packListScrollRect->content = &container;
    packListScrollRect->StopMovement();
  }
  container.anchoredPosition.y = 0;
  if (animate) {
    const float w = rectTransform().rect().width;
    // Going from bundle 1 to 2 with a width of 800, the old list moves from 0 to -800 and the new
    // one from 800 to 0. Going back mirrors both.
    const bool forward = previousBundleIndex_ <= currentBundleIndex_;
    // Scrolling stays off until the callback set in Slide for the incoming list turns it on again.
    if (packListScrollRect != nullptr) packListScrollRect->SetEnabled(false);
    isAnimatingContainers_ = true;
    Slide(*activePackListContainer_, 0, forward ? -w : w, false);
    Slide(container, forward ? w : -w, 0, true);
  } else {
    container.anchoredPosition.x = 0;
  }
  // Swapped last, because the outgoing slide above still needs the old pointer.
  activePackListContainer_ = &container;
}

void BundleScreen::Slide(RectTransform& container, float from, float to, bool last) {
  UIAnimation& slide = UIAnimation::PositionX(container, from, to, kSlideSeconds);
  slide.style = UIAnimation::Style::EaseOut;
  slide.startOnFirstFrame = true;
  // Drops any callback the animation already holds, so that only the slide marked as last ends the
  // animating state.
  slide.OnAnimationFinished = nullptr;
  if (last) {
    slide.OnAnimationFinished = [this](GameObject&) {
      if (packListScrollRect != nullptr) packListScrollRect->SetEnabled(true);
      isAnimatingContainers_ = false;
    };
  }
  slide.Play();
}

void BundleScreen::UpdateBundleHeader(BundleInfo& bundle, bool animate) {
  const int count =
      GameManager::Exists() ? static_cast<int>(GameManager::Instance()->BundleInfos().size()) : 0;
  // Reads currentBundleIndex_, so the index must be set before this runs. With three bundles,
  // index 0 disables the left arrow and index 2 the right one.
  if (leftBundleButton != nullptr) leftBundleButton->SetInteractable(currentBundleIndex_ > 0);
  if (rightBundleButton != nullptr)
    rightBundleButton->SetInteractable(currentBundleIndex_ < count - 1);
  if (bundleText == nullptr) return;
  if (animate) {
    UIAnimation::SwapText(*bundleText, bundle.bundleName, kHeaderFadeSeconds);
  } else {
    bundleText->SetText(bundle.bundleName);
  }
}

void BundleScreen::OnPackItemSelected(int /*index*/, const std::any& data) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing.
  PackInfo* const* held = std::any_cast<PackInfo*>(&data);
  if (held == nullptr || *held == nullptr || !GameManager::Exists()) return;
  PackInfo& pack = **held;
  GameManager& game = *GameManager::Instance();
  if (!game.IsPackLocked(pack)) {
    if (GameEventManager::Exists())
      GameEventManager::Instance()->SendEvent(event_id::kPackSelected, {EventArg(pack)});
    if (ScreenManager::Exists()) ScreenManager::Instance()->Show(screen_id::kPackLevels);
    return;
  }
  if (!PopupManager::Exists()) return;
  // Only the stars and coins types open a popup; a locked pack of another type ignores the click.
  if (pack.unlockType == PackUnlockType::Stars) {
    PopupManager::Instance()->Show(popup_id::kNotEnoughStars,
                                   NotEnoughStarsData{&pack}.ToPopupData());
  } else if (pack.unlockType == PackUnlockType::Coins) {
    BundleInfo* bundle = currentBundleIndex_ < 0
                             ? nullptr
                             : game.Bundle(static_cast<std::size_t>(currentBundleIndex_));
    PopupManager::Instance()->Show(popup_id::kPurchasePack,
                                   PurchasePackData{bundle, &pack}.ToPopupData(),
                                   [this](bool cancelled, const PopupData& out) {
                                     // The purchase is not made here: coins are tried only after
                                     // the popup closes with a choice.
                                     OnPurchasePackPopupClosed(cancelled, out);
                                   });
  }
}

void BundleScreen::OnPurchasePackPopupClosed(bool cancelled, const std::vector<std::any>& outData) {
  if (cancelled || outData.empty() || !GameManager::Exists()) return;
  PackInfo* chosen = PurchasePackChoice::From(outData);
  if (chosen == nullptr) return;
  PackInfo& pack = *chosen;
  // On success the rows are rebuilt in place to reflect the unlock, then the pack opens just as an
  // unlocked one does. On failure the list is left as it is.
  if (GameManager::Instance()->TryUnlockPackWithCoins(pack)) {
    UpdateUI(false);
    if (GameEventManager::Exists())
      GameEventManager::Instance()->SendEvent(event_id::kPackSelected, {EventArg(pack)});
    if (ScreenManager::Exists()) ScreenManager::Instance()->Show(screen_id::kPackLevels);
  } else if (PopupManager::Exists()) {
    PopupManager::Instance()->Show(popup_id::kNotEnoughCoins);
  }
}

}  // namespace quorrel
