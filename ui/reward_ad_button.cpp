/*
 * Shows or hides an offer according to a currency's balance, starts a rewarded ad on click and
 * pays out a fixed sum when the ad reports back. Start hides the container and then lets UpdateUI
 * decide; a subscription repeats that decision whenever the watched currency changes. The payout
 * goes through REwardGrant, which either announces it in a popup or refreshes the currency text.
 */
#include "ui/reward_ad_button.h"

#include "engine/game_object.h"
#include "engine/ui/selectable.h"
#include "game/game_context.h"
#include "platform/log.h"
#include "ui/popup_manager.h"

namespace quorrel {

void RewardAdButton::Start() {
  // Hidden first because UpdateUI leaves the container untouched when isDoubleRewardPopup is set.
  if (uiContainer != nullptr) uiContainer->SetActive(false);
  UpdateUI();
  if (CurrencyManager::Exists() && !subscription_.Connected()) {
    subscription_ =
        CurrencyManager::Instance()->OnCurrencyChanged.Connect([this](const std::string& id) {
          if (id == currencyId) UpdateUI();
        });
  }
  if (!isRewardbtn) {
    if (Button* button = gameObject().GetComponent<Button>()) {
      button->onClick.AddListener([this] { OnClicked(); });
    }
  }
}

void RewardAdButton::OnDestroy() {
  // The handler captures this, so the connection must not outlive the button.
  subscription_.Disconnect();
}

void RewardAdButton::UpdateUI() {
  bool shown = true;
  if (showOnlyWhenCurrencyIsLow && CurrencyManager::Exists()) {
    // The limit is inclusive: with a threshold of 50, a balance of 50 shows the button and 51
    // hides it.
    shown = CurrencyManager::Instance()->GetAmount(currencyId) <= currencyShowTheshold;
  }
  if (isDoubleRewardPopup) return;
  log::Info(std::string("double reward screen :- True  <-->  ") + (shown ? "True" : "False"));
  if (uiContainer != nullptr) uiContainer->SetActive(shown);
}

void RewardAdButton::OnClicked() {
  log::Info("reward ad method called...");
  if (const GameContext* context = GameContext::Of(*this); context && context->ads)
    context->ads->ShowRewardAd(&gameObject());
  if (uiContainer != nullptr) uiContainer->SetActive(false);
}

void RewardAdButton::OnRewardAdGranted(const std::string& /*id*/, double /*amount*/) {
  // The reward is ours to set: what the ad service reports is not trusted.
  REwardGrant();
}

void RewardAdButton::REwardGrant() {
  if (!CurrencyManager::Exists()) return;
  CurrencyManager& currencies = *CurrencyManager::Instance();
  currencies.Give(currencyId, amountToReward);
  if (showRewardGrantedPopup && PopupManager::Exists()) {
    PopupManager::Instance()->Show(rewardGrantedPopupId,
                                   RewardGrantedData{amountToReward}.ToPopupData());
  } else {
    currencies.UpdateCurrencyText(currencyId, -1);
  }
}

}  // namespace quorrel
