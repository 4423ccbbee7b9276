// The level-complete popup with its coin reward and double-reward panel, the reward-granted
// popup, and the layer the coins fly in.
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "game/game_manager.h"
#include "platform/format.h"
#include "ui/coin_animation_controller.h"
#include "ui/level_complete_popup.h"
#include "ui/popup_frame.h"
#include "ui/reward_ad_button.h"
#include "ui/reward_ad_granted_popup.h"
#include "ui/top_bar.h"
#include "ui/ui_builders.h"
#include "ui/ui_kit.h"
#include "widgets/progress_bar.h"

namespace quorrel::build {

namespace {

constexpr float kLevelCompleteHeight = 600;

// The star lands with a little overshoot.
float StarLanding(float t) {
  // Starts at 0 and ends at 1 exactly: at t = 0, u is -1 and the sum is 1 - 2.7 + 1.7 = 0; at t =
  // 1, u is 0. In between it goes past the end, to about 1.10 near t = 0.58, and settles back. A
  // larger c1 overshoots more. Both ends hold just because c3 is c1 + 1.
  constexpr float c1 = 1.7f;
  constexpr float c3 = c1 + 1;
  const float u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}

// The size must be on the object before CoinDisc runs, because the glyph takes its font size from
// it.
GameObject& Coin(GameObject& parent, const std::string& name, Vector2 position, float diameter) {
  GameObject& coin = kit::Child(parent, name, position, {diameter, diameter});
  CoinDisc(coin);
  return coin;
}

// The panel over the card that offers a rewarded ad for the coins once more.
GameObject& DoubleRewardPanel(GameObject& layer, GameObject& card, LevelCompletePopup& popup,
                              std::int32_t coins) {
  // A child of the card that covers it, so it moves and zooms with the popup. The function also
  // binds both buttons, creates the ad's payee outside the panel, and adds the offer to the
  // popup's focus scope.
  GameObject& panel = kit::Cover(card, "double_reward_panel");
  kit::Card(panel);  // also takes the pointer off the card below
  Text& title =
      kit::Label(panel, "title", "Double your coins?", palette::kHeaderSize, FontFace::SemiBold);
  kit::Place(title.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -36}, {-80, 48});
  Coin(panel, "coin", {0, 160}, 96);
  // Written once, from the same number the payee gets as amountToReward, so the sum offered and
  // the sum paid agree.
  Text& bonus =
      kit::Label(panel, "bonus", Format("+{0}", coins), 44, FontFace::SemiBold, palette::kCoin);
  bonus.rectTransform().anchoredPosition = {0, 84};
  bonus.rectTransform().sizeDelta = {300, 56};
  Message(panel, "Watch a short ad for the same\nreward once more.", -290);

  Button& watch = kit::PrimaryButton(panel, "double_reward_button", "Watch ad", Icon::OndemandVideo,
                                     {0, -115}, 360);
  watch.repressGuardSeconds = kSpendingButtonGuardSeconds;
  // The ad's payee lives on an object that is active from the scene's start, so its start-up
  // (which hides the panel) runs then and not when the panel first opens; the click is bound
  // here.
  GameObject& payee = layer.scene().CreateObject("double_reward_ad", &layer);
  RewardAdButton& reward = payee.AddComponent<RewardAdButton>();
  reward.isRewardbtn = true;
  reward.currencyId = "coins";
  reward.amountToReward = coins;
  // The payee must not sit inside this panel: it is a child of the layer and stays active while
  // the panel is switched off.
  reward.uiContainer = &panel;  // the ad's answer comes with the panel gone
  reward.ActivateIsRewardPopup();
  reward.showRewardGrantedPopup = true;
  reward.rewardGrantedPopupId = kRewardGrantedPopupId;
  // Bound to the payee by reference. The button is in the panel and the payee outside it, so
  // hiding the panel does not switch off the component that waits for the ad.
  watch.onClick.AddListener([&reward] { reward.OnClicked(); });

  Button& decline = kit::PrimaryButton(panel, "no_thanks_button", "No thanks", {0, -220}, 240,
                                       palette::kRaisedSurface);
  // Goes through the popup and does not switch the panel off directly, so the popup knows that the
  // offer was declined.
  decline.onClick.AddListener([&popup] { popup.HideDoubleRewardPopup(); });
  popup.noThanksBtn = &decline.gameObject();
  // While the panel is up its offer is where the keys start.
  if (FocusScope* keys = card.GetComponentInParent<FocusScope>()) {
    // These come before Next and All packs because LevelComplete adds those two after this
    // function returns. Moving the call below them would make the keys start under the panel.
    keys->AddMain(watch);
    keys->AddMain(decline);
  }
  // Last, once everything in the panel has been built and bound.
  panel.SetActive(false);
  return panel;
}

}  // namespace

void CoinDisc(GameObject& object) {
  // The very glyph of the coin counter, so a coin reads the same in the popup, in flight and where
  // it lands.
  Text& glyph = object.AddComponent<Text>();
  // The height alone decides the glyph's size. An object whose sizeDelta is still zero would get a
  // font size of zero, so set the size first.
  glyph.SetFontSize(object.rectTransform().sizeDelta.y);
  glyph.SetIcon(Icon::MonetizationOn);
  glyph.SetColor(palette::kCoin);
  glyph.SetAlignment(TextAnchor::MiddleCenter);
  // Coins in flight pass over buttons and must not take their presses.
  glyph.raycastTarget = false;
}

// Gathers what the coin controllers need: the layer to fly in, the timing settings and the coin
// counter as target. The top bar must be built first, since its coin icon is read here once.
CoinFlight CoinFlightLayer(GameObject& canvas, TopBar& bar, const CoinFlightSettings& settings) {
  CoinFlight flight;
  flight.layer = &kit::Cover(canvas, "coin_flight");
  flight.settings = settings;
  // Without a coin icon the marker keeps its initial value, and the controllers get that as their
  // target.
  if (bar.coinIcon != nullptr) flight.marker = &bar.coinIcon->rectTransform();
  return flight;
}

// Makes one controller per popup, on an object of its own in the shared layer. Marker and settings
// are copied over at this point, so a later change to the flight does not reach controllers
// already made.
CoinAnimationController& CoinController(const CoinFlight& flight, const std::string& name) {
  GameObject& object = kit::Cover(*flight.layer, name);
  CoinAnimationController& controller = object.AddComponent<CoinAnimationController>();
  controller.animateToMarker = flight.marker;
  controller.coinAnimationContainer = &flight.layer->rectTransform();
  // A recipe run for a new coin: the size is set first because CoinDisc reads it, which gives a
  // glyph of 56.
  controller.coinTemplate = ObjectTemplate{"flying_coin", [](GameObject& coin) {
                                             coin.rectTransform().sizeDelta = {56, 56};
                                             CoinDisc(coin);
                                           }};
  controller.amountPerCoin = flight.settings.amountPerCoin;
  controller.animationDuration = flight.settings.animationDuration;
  controller.explodeAnimationDuration = flight.settings.explodeAnimationDuration;
  controller.minExpodeForce = flight.settings.minExpodeForce;
  controller.maxExpodeForce = flight.settings.maxExpodeForce;
  return controller;
}

LevelCompletePopup& LevelComplete(GameObject& layer, const CoinFlight& flight) {
  const GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  // Read once while the popup is built, with 100 standing in when there is no manager. The
  // double-reward offer keeps this figure for the popup's whole life.
  const std::int32_t coins = game != nullptr ? game->settings().numCoinsRewarded : 100;

  PopupFrame frame = Frame(layer, "level_complete_popup", kLevelCompleteHeight, "Level complete!");
  LevelCompletePopup& popup = Attach<LevelCompletePopup>(frame);
  // The way out is through the buttons, which say where to go next; a plain close would leave no
  // action chosen.
  popup.canAndroidBackClosePopup = false;
  GameObject& card = *frame.card;
  popup.titleText = frame.title;
  // A second group, on the card, separate from the one Frame put on the root for the whole popup.
  // The double-reward panel is a child of the card and comes under it too.
  popup.inputGroup = &card.AddComponent<CanvasGroup>();

  Button& list = kit::RoundButton(card, "level_list_button", Icon::Apps, {0, 0}, 56);
  // Mirrors the place of a close button in the opposite corner; this popup has no close button.
  kit::Place(list.gameObject(), {0, 1}, {0, 1}, {0.5f, 0.5f}, {46, -46}, {56, 56});
  // The three ways out differ in the action they hand to HideWithAction; whoever listens to the
  // popup does the navigation.
  list.onClick.AddListener(
      [&popup] { popup.HideWithAction(level_complete_action::kBackToLevelList); });

  Text& star = kit::IconLabel(card, "star", Icon::Star, 150, palette::kStar);
  star.rectTransform().anchoredPosition = {0, 140};
  popup.starImage = &star;
  // Gives the popup the curve as a function, to be called with progress from 0 to 1.
  popup.starEarnedAnimCurve = StarLanding;

  Text& caption = kit::Label(card, "reward_caption", "Next coin reward", palette::kCaptionSize,
                             FontFace::Regular, palette::kMutedText);
  caption.rectTransform().anchoredPosition = {0, 42};
  caption.rectTransform().sizeDelta = {400, 26};
  popup.textline = &caption.gameObject();

  // The reward line reads from left to right without overlap: the bar covers -250 to 50, the
  // progress text 55 to 155 and the coin with its amount 172 to 292.
  GameObject& bar = kit::Child(card, "reward_bar", {-100, 0}, {300, 12});
  popup.rewardProgressBar = &ProgressBar::Create(bar, palette::kOutline, palette::kSuccess);
  popup.rewardProgressText =
      &kit::Label(card, "reward_progress", "", palette::kBodySize, FontFace::SemiBold);
  popup.rewardProgressText->rectTransform().anchoredPosition = {105, 0};
  popup.rewardProgressText->rectTransform().sizeDelta = {100, 30};

  GameObject& reward = kit::Child(card, "reward_coins", {232, 0}, {120, 56});
  // One group over coin and amount, so the popup can fade the two together.
  popup.rewardCoinContainer = &reward.AddComponent<CanvasGroup>();
  popup.coinRewardObject = &Coin(reward, "reward_coin", {-32, 0}, 44);
  popup.rewardCoinAmountText =
      &kit::Label(reward, "reward_amount", "", palette::kBodySize, FontFace::SemiBold,
                  palette::kCoin, TextAnchor::MiddleLeft);
  kit::Place(popup.rewardCoinAmountText->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f},
             {-6, 0}, {70, 30});

  Button& next =
      kit::PrimaryButton(card, "next_level_button", "Next", Icon::PlayArrow, {0, -170}, 360);
  next.onClick.AddListener([&popup] { popup.HideWithAction(level_complete_action::kNextLevel); });
  popup.nextLevelButton = &next.gameObject();
  // The last level of a pack leads back to the packs instead.
  Button& back = kit::PrimaryButton(card, "back_to_menu_button", "All packs", Icon::Apps, {0, -170},
                                    360, palette::kSuccess);
  back.onClick.AddListener(
      [&popup] { popup.HideWithAction(level_complete_action::kBackToBundleList); });
  // Next and All packs stand on the same spot with the same width, so they must not be active
  // together; the popup holds both objects to choose between them.
  popup.backToMenuButton = &back.gameObject();

  // Built after the card's other children so that it lies over them, and before the MainButton
  // calls below so that its buttons come first for the keys.
  popup.doubleRewardPopup = &DoubleRewardPanel(layer, card, popup, coins);
  // After the double-reward panel's offer (while it is up): Next, or All packs.
  MainButton(frame, next);
  MainButton(frame, back);
  popup.coinAnimationController = &CoinController(flight, "level_complete_coins");
  return popup;
}

// Shown once an ad has paid out. Coin and amount are handed to the popup, which fills the empty
// amount when it is shown.
RewardAdGrantedPopup& RewardGranted(GameObject& layer, const CoinFlight& flight) {
  PopupFrame frame = Frame(layer, "reward_granted_popup", 480, "Reward!");
  RewardAdGrantedPopup& popup = Attach<RewardAdGrantedPopup>(frame);
  popup.coinObject = &Coin(*frame.card, "coin", {0, 70}, 110);
  popup.amountText = &kit::Label(*frame.card, "amount", "", 44, FontFace::SemiBold, palette::kCoin);
  popup.amountText->rectTransform().anchoredPosition = {0, -30};
  popup.amountText->rectTransform().sizeDelta = {300, 56};
  Button& collect = kit::PrimaryButton(*frame.card, "collect_button", "Collect", {0, -150}, 300);
  // Collect passes false where the close, OK and Done buttons of the other popups pass true.
  collect.onClick.AddListener([&popup] { popup.Hide(false); });
  MainButton(frame, collect);
  // A controller of its own, so this flight does not share state with the one of the
  // level-complete popup, though both fly in the same layer.
  popup.coinAnimationController = &CoinController(flight, "reward_granted_coins");
  return popup;
}

}  // namespace quorrel::build
