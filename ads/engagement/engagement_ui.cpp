#include "ads/engagement/engagement_ui.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "ads/engagement/daily_rewards.h"
#include "ads/engagement/rate_us_manager.h"
#include "ads/engagement/reward_countdown.h"
#include "ads/engagement/share_button.h"
#include "engine/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "framework/currency_manager.h"
#include "platform/format.h"
#include "ui/back_key_panel.h"
#include "ui/coin_animation_controller.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "ui/popup_frame.h"
#include "ui/popup_manager.h"
#include "ui/ui_kit.h"
#include "widgets/toast.h"

namespace quorrel {

using DailyRewardSystem::DailyRewards;
using DailyRewardSystem::Reward;
using DailyRewardSystem::RewardType;

namespace {

constexpr float kHomeButtonSize = 72;
constexpr float kHomeButtonGap = 100;  // from centre to centre
constexpr float kGlowPulseSeconds = 1.2f;
constexpr int kStarCount = 5;
constexpr char kLinkFailedText[] = "Could not open the link: no web browser answered.";

// Breathes the glow's opacity while it is shown, so a due reward catches the eye without
// blinking.
class GlowPulse : public Behaviour {
 public:
  CanvasGroup* group = nullptr;
  // Restarting the phase makes each showing begin at the dim end of the pulse.
  void OnEnable() override { elapsed_ = 0; }
  void Update() override {
    // Unscaled time keeps the glow moving while the game's time scale is 0.
    elapsed_ += Engine::Get().clock().unscaledDeltaTime();
    // A cosine shifted into the range 0 to 1. At 0 s the wave is 0 and alpha 0.55; at 0.6 s, half
    // the period, the wave is 1 and alpha 1.
    const float wave = 0.5f - 0.5f * std::cos(elapsed_ * 6.2831853f / kGlowPulseSeconds);
    if (group != nullptr) group->alpha = 0.55f + 0.45f * wave;
  }

 private:
  float elapsed_ = 0;
};

// The submit button is usable once a star was picked.
class SubmitFollowsPick : public Behaviour {
 public:
  RateUsManager* manager = nullptr;
  Button* submit = nullptr;
  void Update() override {
    if (manager != nullptr && submit != nullptr) submit->SetInteractable(manager->isStarSelected());
  }
};

// Spreads the row's buttons evenly around its centre, in the order they were made.
void SpaceRow(GameObject& row) {
  const auto& children = row.children();
  const float count = static_cast<float>(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Offsets are symmetric about 0: two buttons land at -50 and 50, three at -100, 0 and 100.
    children[i]->rectTransform().anchoredPosition = {
        (static_cast<float>(i) - (count - 1) / 2) * kHomeButtonGap, 0};
  }
  row.rectTransform().sizeDelta = {count * kHomeButtonGap, row.rectTransform().sizeDelta.y};
}

GameObject& RewardGlow(GameObject& holder) {
  GameObject& glow = kit::Child(holder, "daily_reward_glow", {0, 0}, {112, 112});
  RoundedRect& halo = glow.AddComponent<RoundedRect>();
  halo.SetRadius(RoundedRect::kPill);
  halo.SetColor(palette::Rgb(0xFFD24A, 0.22f));
  // The halo is larger than the button in the same holder, so it must not take presses itself.
  halo.raycastTarget = false;
  GameObject& ring = kit::Child(glow, "ring", {0, 0}, {88, 88});
  RoundedRect& outline = ring.AddComponent<RoundedRect>();
  outline.SetRadius(RoundedRect::kPill);
  // Zero opacity leaves the fill invisible, so only the border forms the ring.
  outline.SetColor(palette::Rgb(0xFFD24A, 0.0f));
  outline.SetBorder(palette::kStar, 4);
  outline.raycastTarget = false;
  CanvasGroup& group = glow.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  glow.AddComponent<GlowPulse>().group = &group;
  // Hidden at first; DailyRewards shows it when a check finds the reward due.
  glow.SetActive(false);
  return glow;
}

// The chip at the foot of the reward button that tells the time left while it waits.
GameObject& RewardCountdownChip(GameObject& holder) {
  GameObject& chip = kit::Child(holder, "daily_reward_countdown", {0, -40}, {88, 26});
  RoundedRect& pill = chip.AddComponent<RoundedRect>();
  pill.SetRadius(RoundedRect::kPill);
  pill.SetColor(palette::kSurface);
  pill.SetBorder(palette::kOutline, 1);
  pill.raycastTarget = false;
  Text& label = kit::Label(chip, "time_left", "", 15, FontFace::SemiBold, palette::kMutedText);
  label.rectTransform().StretchToParent();
  label.raycastTarget = false;
  chip.SetActive(false);
  return chip;
}

// The popup that says what a claim gave. Coins given with it fly from its coin to the counter
// as it closes.
class DailyRewardPopup : public Popup {
 public:
  Text* messageText = nullptr;
  Text* iconText = nullptr;
  CoinAnimationController* coinAnimationController = nullptr;
  // Coins already credited by the claim, waiting for the popup to close before their flight is
  // played.
  std::int32_t coinsToFly = 0;

  bool Open() const { return state() == State::Shown || state() == State::Showing; }
  void OnHiding(bool cancelled) override {
    Popup::OnHiding(cancelled);
    const std::int32_t coins = std::exchange(coinsToFly, 0);
    if (coins > 0 && coinAnimationController != nullptr && iconText != nullptr) {
      coinAnimationController->Play(iconText->gameObject(), coins);
    }
  }
  void ShowReward(const Reward& reward) {
    const bool coins = reward.Type == RewardType::Coins;
    if (iconText != nullptr) {
      iconText->SetIcon(coins ? Icon::MonetizationOn : Icon::CardGiftcard);
      iconText->SetColor(coins ? palette::kCoin : palette::kStar);
    }
    if (messageText != nullptr) {
      std::string what = coins ? "coins" : std::string(RewardTypeName(reward.Type));
      for (char& c : what) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      messageText->SetText(
          Format("You got {0} {1}.\nCome back tomorrow for the next one.", reward.Amount, what));
    }
  }
};

DailyRewardPopup& BuildRewardPopup(GameObject& layer, PopupManager& manager) {
  build::PopupFrame frame = build::Frame(layer, "daily_reward_popup", 470, "Daily reward");
  DailyRewardPopup& popup = build::Attach<DailyRewardPopup>(frame);
  popup.iconText = &kit::IconLabel(*frame.card, "icon", Icon::MonetizationOn, 96, palette::kCoin);
  popup.iconText->rectTransform().anchoredPosition = {0, 60};
  popup.messageText = &build::Message(*frame.card, "", -260);
  Button& ok = kit::PrimaryButton(*frame.card, "ok_button", "Collect", {0, -170}, 280);
  ok.onClick.AddListener([&popup] { popup.Hide(false); });
  build::MainButton(frame, ok);
  popup.popupId = popup_id::kDailyReward;
  manager.popupInfos.push_back({popup_id::kDailyReward, &popup});
  popup.Initialize();
  return popup;
}

RateUsManager& BuildRatingPanel(GameObject& layer, const EngagementSettings& settings) {
  build::PopupFrame frame = build::Frame(layer, "rating_panel", 560, "Enjoying Quorrel?");
  RateUsManager& manager = frame.root->AddComponent<RateUsManager>();
  manager.storePageAddress = settings.storePageAddress;
  build::Message(*frame.card, "Tap the stars to rate the game.", -100);
  GameObject& row = kit::Child(*frame.card, "rating_stars", {0, 50}, {kStarCount * 88.0f, 88});
  for (int k = 1; k <= kStarCount; ++k) {
    const float x = (static_cast<float>(k) - (kStarCount + 1) / 2.0f) * 88;
    GameObject& star = kit::Child(row, Format("rating_star_{0}", k), {x, 0}, {80, 80});
    Image& hit = star.AddComponent<Image>();  // the whole square takes the press
    hit.SetColor(Color::Clear());
    kit::IconLabel(star, "unlit", Icon::Star, 64, palette::kOutline);
    Text& lit = kit::IconLabel(star, "lit", Icon::Star, 64, palette::kStar);
    lit.gameObject().SetActive(false);
    lit.raycastTarget = false;
    manager.stars.push_back(&lit.gameObject());
    Button& button = star.AddComponent<Button>();
    button.onClick.AddListener([&manager, k] { manager.StarRated(k); });
  }
  Button& submit = kit::PrimaryButton(*frame.card, "rating_submit_button", "Rate", {0, -84}, 360);
  submit.onClick.AddListener([&manager] { manager.OpenStoreURl(); });
  Button& later = kit::PrimaryButton(*frame.card, "rating_later_button", "Maybe later", {0, -194},
                                     360, palette::kRaisedSurface);
  later.onClick.AddListener([&manager] { manager.CloseRatePopup(); });
  // The keys start on Rate once a star is picked (before, it cannot be pressed), else on Maybe
  // later.
  build::MainButton(frame, submit);
  build::MainButton(frame, later);
  SubmitFollowsPick& follow = frame.root->AddComponent<SubmitFollowsPick>();
  follow.manager = &manager;
  follow.submit = &submit;
  frame.root->AddComponent<BackKeyPanel>([&manager] { manager.CloseRatePopup(); });
  frame.root->SetActive(false);
  return manager;
}

// Tells the player when a link (the store page, a promotion, an ad) could not be opened, rather
// than leaving the press without an answer. Holds the engine's notice while it lives.
class LinkFailureNotice : public Behaviour {
 public:
  Toast* toast = nullptr;
  void Awake() override {
    engine_ = &Engine::Get();
    engine_->openUrlFailed = [this](const std::string&) {
      if (toast != nullptr) toast->Show(kLinkFailedText);
    };
  }
  // The engine the notice was given to: several may live at once (tests draw two side by side).
  void OnDestroy() override {
    if (engine_ != nullptr) engine_->openUrlFailed = {};
  }

 private:
  Engine* engine_ = nullptr;
};

}  // namespace

EngagementUi BuildEngagementUi(Scene& scene, GameUi& ui, const EngagementSettings& settings,
                               Share* share) {
  EngagementUi built;
  GameObject& canvas = *ui.canvas;
  GameObject* row = ui.mainScreen != nullptr ? ui.mainScreen->homeButtons : nullptr;
  GameObject* popups = ui.popupLayer;

  if (row != nullptr) {
    Button& shareButton =
        kit::RoundButton(*row, "share_button", Icon::Share, {0, 0}, kHomeButtonSize);
    GameObject& holder = kit::Child(*row, "daily_reward", {0, 0}, {112, 112});
    built.rewardGlow = &RewardGlow(holder);
    built.rewardButton =
        &kit::RoundButton(holder, "daily_reward_button", Icon::CardGiftcard, {0, 0},
                          kHomeButtonSize, palette::kRaisedSurface, palette::kStar);
    built.rewardButton->SetInteractable(false);  // until the first check finds it due
    built.rewardButton->repressGuardSeconds = kSpendingButtonGuardSeconds;
    built.rewardCountdown = &RewardCountdownChip(holder);
    SpaceRow(*row);

    // Up between the top bar and the title motif: the banner takes the bottom of the screen.
    GameObject& toastObject = kit::Child(canvas, "share_toast", {0, 470}, {560, 64});
    built.toast =
        &Toast::Create(toastObject, palette::kRaisedSurface, palette::kText, palette::kBodySize);
    built.shareButton = &scene.CreateObject("share").AddComponent<ShareButton>();
    built.shareButton->shareButton = &shareButton;
    built.shareButton->share = share;
    built.shareButton->toast = built.toast;
    built.shareButton->storePageAddress = settings.storePageAddress;
    // On an object that stays active (the toast's own is hidden between notices).
    built.shareButton->gameObject().AddComponent<LinkFailureNotice>().toast = built.toast;
    // Under the popups: a popup's dimming layer covers the notice as it covers the screens.
    if (popups != nullptr) toastObject.SetSiblingIndex(popups->GetSiblingIndex());
  }

  // On an object that stays active, so the check runs whichever screen is shown.
  DailyRewards& rewards = scene.CreateObject("daily_rewards").AddComponent<DailyRewards>();
  rewards.rewardsDB = settings.dailyRewards.rewardsDB;
  rewards.nextRewardDelay = settings.dailyRewards.nextRewardDelay;
  rewards.checkForRewardDelay = settings.dailyRewards.checkForRewardDelay;
  rewards.btnGlow = built.rewardGlow;
  rewards.rewardBtn = built.rewardButton;
  built.dailyRewards = &rewards;
  if (built.rewardCountdown != nullptr) {
    RewardCountdown& countdown = rewards.gameObject().AddComponent<RewardCountdown>();
    countdown.rewards = &rewards;
    countdown.chip = built.rewardCountdown;
    countdown.label = built.rewardCountdown->GetComponentInChildren<Text>(true);
  }
  if (built.rewardButton != nullptr) {
    built.rewardButton->onClick.AddListener([&rewards] { rewards.OnClaimButtonClick(); });
  }

  if (popups != nullptr && ui.popupManager != nullptr) {
    DailyRewardPopup& popup = BuildRewardPopup(*popups, *ui.popupManager);
    rewards.rewardClaimed = [&popup](const Reward& reward) {
      popup.ShowReward(reward);
      if (PopupManager::Exists()) PopupManager::Instance()->Show(popup_id::kDailyReward);
    };
    CoinAnimationController& flight = AddCoinFlight(ui, "daily_reward_coins");
    popup.coinAnimationController = &flight;
    rewards.flyCoins = [&popup, &flight, button = built.rewardButton](std::int32_t amount) {
      if (popup.Open()) {
        popup.coinsToFly += amount;  // they fly as the player collects them
      } else if (button != nullptr) {
        flight.Play(button->gameObject(), amount);
      } else if (CurrencyManager::Exists()) {
        CurrencyManager::Instance()->UpdateCurrencyText("coins", -1);
      }
    };
    // The rating panel with stars takes the place of the plain one, in its layer (over the
    // scene fade).
    GameObject* ratingLayer = popups;
    if (ui.ratingPanel != nullptr) {
      if (ui.ratingPanel->parent() != nullptr) ratingLayer = ui.ratingPanel->parent();
      scene.Destroy(*ui.ratingPanel);
    }
    built.rateUs = &BuildRatingPanel(*ratingLayer, settings);
    ui.ratingPanel = &built.rateUs->gameObject();
    ui.popupManager->ratingPanel = ui.ratingPanel;
  }
  return built;
}

}  // namespace quorrel
