/*
 * Builds the house ads out of UI objects and runs them from the real-time clock. Create makes the
 * root, fills in the view's state, builds the full-screen card or the banner strip and calls
 * Refresh once, so the view is right before its first Update. After that Update calls Refresh,
 * which works out the fade, the countdown and the close button from the time since the ad was
 * shown. The close button and the back key both end in Close, which destroys the root. Clicks, the
 * reward and the end of the view go out through the callbacks.
 */
#include "ads/house/house_ad_view.h"

#include <algorithm>
#include <cmath>

#include "ads/house/creative_art.h"
#include "ads/house/rounded_panel.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"
#include "platform/format.h"

namespace quorrel {

namespace {

constexpr float kFadeInSeconds = 0.25f;
constexpr float kBannerHeight = 100;

// Splits 0xRRGGBB into channels from 0 to 1: 0x6C8CFF gives 108/255, 140/255 and 255/255, about
// 0.42, 0.55 and 1.
constexpr Color Hex(unsigned rgb, float alpha = 1) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255, static_cast<float>((rgb >> 8) & 0xFF) / 255,
          static_cast<float>(rgb & 0xFF) / 255, alpha};
}
constexpr Color kBackground = Hex(0x161A26);
constexpr Color kSurface = Hex(0x242A3D);
constexpr Color kRaised = Hex(0x2E3550);
constexpr Color kOutline = Hex(0x3A4260);
constexpr Color kText = Hex(0xF4F1EA);
constexpr Color kMuted = Hex(0xA6AEC6);
constexpr Color kPrimary = Hex(0x6C8CFF);
constexpr Color kSuccess = Hex(0x4CCB8A);

// Pins an object to one point of its parent, with y pointing up. Node uses the anchor as both
// minimum and maximum, so size is the real size whatever the parent measures. For example {{1, 1},
// {1, 1}, {-32, -32}, {250, 56}} puts the object's top right corner 32 units left of and below the
// parent's top right corner.
struct Place {
  Vector2 anchor{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0, 0};
  Vector2 size{100, 100};
};

GameObject& Node(GameObject& parent, const std::string& name, const Place& place) {
  GameObject& o = parent.scene().CreateObject(name, &parent);
  RectTransform& t = o.rectTransform();
  t.anchorMin = place.anchor;
  t.anchorMax = place.anchor;
  t.pivot = place.pivot;
  t.anchoredPosition = place.position;
  t.sizeDelta = place.size;
  return o;
}

RoundedPanel& Panel(GameObject& o, Color color, float radius) {
  auto& panel = o.AddComponent<RoundedPanel>();
  panel.radius = radius;
  panel.SetColor(color);
  return panel;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& text, float size,
            Color color, TextAnchor alignment, const Place& place) {
  GameObject& o = Node(parent, name, place);
  auto& label = o.AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(alignment);
  // Labels give up pointer hits, so a press on the words goes to the panel or button beneath them.
  label.raycastTarget = false;
  return label;
}

// A label filling its parent.
Text& Caption(GameObject& parent, const std::string& text, float size, Color color) {
  GameObject& o = parent.scene().CreateObject("label", &parent);
  o.rectTransform().StretchToParent();
  auto& label = o.AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.SetColor(color);
  label.SetAlignment(TextAnchor::MiddleCenter);
  label.raycastTarget = false;
  return label;
}

void OnClick(GameObject& o, std::function<void()> call) {
  o.AddComponent<Button>().onClick.AddListener([call = std::move(call)] {
    if (call) call();
  });
}

const char* RootName(HouseAdKind kind) {
  switch (kind) {
    case HouseAdKind::Interstitial:
      return "house_interstitial";
    case HouseAdKind::Rewarded:
      return "house_rewarded";
    case HouseAdKind::Banner:
      return "house_banner";
  }
  // Reached only by a value that is none of the three kinds. Without a default case the compiler
  // can point out a kind added later.
  return "house_ad";
}

double Now() {
  return Engine::Get().clock().realtimeSinceStartup();
}

}  // namespace

HouseAdView& HouseAdView::Create(Scene& scene, HouseAdKind kind, const HouseCreative& creative,
                                 float closeAfterSeconds, Callbacks callbacks) {
  GameObject& root = scene.CreateObject(RootName(kind));
  root.AddComponent<Canvas>();
  auto& view = root.AddComponent<HouseAdView>();
  view.kind_ = kind;
  view.creativeId_ = creative.id;
  view.callbacks_ = std::move(callbacks);
  // A negative delay counts as 0, which means the ad can be closed from the start.
  view.closeAfter_ = std::max(0.0f, closeAfterSeconds);
  view.shownAt_ = Now();
  view.group_ = &root.AddComponent<CanvasGroup>();
  // A creative's title is a promoted pack's name: `click <name>` in a script means the pack.
  root.AddComponent<FoundByNameOnly>();
  // A full-screen ad owns the back key: it closes the ad once the close button shows, and does
  // nothing before; the game behind never sees it.
  if (kind != HouseAdKind::Banner) Engine::Get().input().TakeBackKey(&view);
  // The kind and the canvas group must be set by now: Build picks the layout by kind_ and sets the
  // group's alpha. The focus scope and Refresh below in turn need the close button and countdown
  // that Build makes.
  view.Build(creative);
  if (kind != HouseAdKind::Banner) {
    // So do the other keys: the controls behind the ad are out of their reach, and the focus
    // waits for the close button.
    FocusScope& keys = root.AddComponent<FocusScope>();
    keys.startsEmpty = true;
    if (Button* close = view.closeButton_->GetComponent<Button>()) keys.AddMain(*close);
  }
  // With a delay of 0 this call already shows the close button, and for a rewarded ad it runs the
  // rewarded callback before the caller has received the view.
  view.Refresh();
  return view;
}

void HouseAdView::Build(const HouseCreative& creative) {
  GameObject& root = gameObject();
  if (kind_ == HouseAdKind::Banner) {
    BuildBanner(root, creative);
  } else {
    // Refresh raises the alpha from here. A banner does not fade, so its group is left alone.
    group_->alpha = kFadeInSeconds > 0 ? 0 : 1;
    BuildFullScreen(root, creative);
  }
}

void HouseAdView::BuildFullScreen(GameObject& root, const HouseCreative& creative) {
  // The backdrop covers the game and takes every pointer hit, so nothing behind reacts.
  GameObject& backdrop = root.scene().CreateObject("backdrop", &root);
  backdrop.rectTransform().StretchToParent();
  Panel(backdrop, kBackground, 0);

  GameObject& badge = Node(root, "ad_badge", {{0, 1}, {0, 1}, {32, -32}, {80, 48}});
  Panel(badge, kRaised, 24);
  Caption(badge, "Ad", 22, kMuted);

  // The countdown and the close button share the top right corner. Once the time is up, Refresh
  // hides the countdown of an interstitial and moves that of a rewarded ad aside.
  countdown_ = &Node(root, "ad_countdown", {{1, 1}, {1, 1}, {-32, -32}, {250, 56}});
  Panel(*countdown_, kRaised, 28);
  countdownText_ = &Caption(*countdown_, "", 22, kText);

  closeButton_ = &Node(root, "ad_close_button", {{1, 1}, {1, 1}, {-32, -28}, {64, 64}});
  Panel(*closeButton_, kRaised, 32);
  Caption(*closeButton_, "\xC3\x97", 44, kText);  // the multiplication sign as a cross
  OnClick(*closeButton_, [this] { Close(); });
  // closeShown reads this active flag, so the back key cannot close the ad until Refresh has
  // turned the button on.
  closeButton_->SetActive(false);

  GameObject& card = Node(root, "ad_card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {624, 900}});
  Panel(card, kSurface, 24);
  auto& shadow = card.AddComponent<Shadow>();
  shadow.SetEffectColor({0, 0, 0, 0.25f});
  shadow.SetEffectDistance({0, -6});
  // The whole card is clickable, not just the button on it. A click is only reported; the view
  // stays up until it is closed.
  OnClick(card, [this] {
    if (callbacks_.clicked) callbacks_.clicked();
  });
  // Measured down from the card's top, the picture covers 24 to 600, the title 624 to 676 and the
  // text 684 to 718. The button hangs from the bottom edge and covers 780 to 868 of the card's
  // 900, so a change to one height means moving its neighbours.
  BuildCreativeArt(Node(card, "ad_picture", {{0.5f, 1}, {0.5f, 1}, {0, -24}, {576, 576}}),
                   creative.level, creative.picture, 18);
  Label(card, "ad_title", creative.title, 36, kText, TextAnchor::MiddleCenter,
        {{0.5f, 1}, {0.5f, 1}, {0, -624}, {576, 52}});
  Label(card, "ad_text", creative.text, 22, kMuted, TextAnchor::MiddleCenter,
        {{0.5f, 1}, {0.5f, 1}, {0, -684}, {576, 34}});
  GameObject& action = Node(card, "ad_call_to_action", {{0.5f, 0}, {0.5f, 0}, {0, 32}, {576, 88}});
  Panel(action, kPrimary, 18);
  Caption(action, "Play now", 28, kText);
  OnClick(action, [this] {
    if (callbacks_.clicked) callbacks_.clicked();
  });
}

void HouseAdView::BuildBanner(GameObject& root, const HouseCreative& creative) {
  GameObject& strip = root.scene().CreateObject("banner_strip", &root);
  RectTransform& t = strip.rectTransform();
  // Anchored along the whole bottom edge: the width follows the root, since a sizeDelta of 0 adds
  // nothing to it, while the height stays fixed.
  t.anchorMin = {0, 0};
  t.anchorMax = {1, 0};
  t.pivot = {0.5f, 0};
  t.sizeDelta = {0, kBannerHeight};
  Panel(strip, kSurface, 0);
  OnClick(strip, [this] {
    if (callbacks_.clicked) callbacks_.clicked();
  });
  GameObject& edge = strip.scene().CreateObject("edge", &strip);
  edge.rectTransform().anchorMin = {0, 1};
  edge.rectTransform().anchorMax = {1, 1};
  edge.rectTransform().pivot = {0.5f, 1};
  edge.rectTransform().sizeDelta = {0, 2};
  // The edge, badge and "Play" panels give up pointer hits because the strip is the one button
  // here; "Play" has no click handler of its own.
  Panel(edge, kOutline, 0).raycastTarget = false;

  BuildCreativeArt(Node(strip, "ad_picture", {{0, 0.5f}, {0, 0.5f}, {16, 0}, {72, 72}}),
                   creative.level, creative.picture, 12);
  Label(strip, "ad_title", creative.title, 26, kText, TextAnchor::MiddleLeft,
        {{0, 0.5f}, {0, 0.5f}, {104, 16}, {380, 34}});
  Label(strip, "ad_text", creative.text, 18, kMuted, TextAnchor::MiddleLeft,
        {{0, 0.5f}, {0, 0.5f}, {104, -18}, {380, 26}});
  // From the right edge, the action covers 16 to 144 units and the badge 160 to 212. The label
  // boxes end 484 units from the left, so the row needs a strip at least 696 wide to keep them
  // apart.
  GameObject& badge = Node(strip, "ad_badge", {{1, 0.5f}, {1, 0.5f}, {-160, 0}, {52, 30}});
  Panel(badge, kRaised, 15).raycastTarget = false;
  Caption(badge, "Ad", 18, kMuted);
  GameObject& action =
      Node(strip, "ad_call_to_action", {{1, 0.5f}, {1, 0.5f}, {-16, 0}, {128, 60}});
  Panel(action, kPrimary, 18).raycastTarget = false;
  Caption(action, "Play", 24, kText);
}

float HouseAdView::secondsLeft() const {
  // The times are subtracted as doubles and only the small difference is narrowed to float, so the
  // countdown stays exact however long the program has been running.
  return std::max(0.0f, closeAfter_ - static_cast<float>(Now() - shownAt_));
}

bool HouseAdView::closeShown() const {
  return closeButton_ != nullptr && closeButton_->activeSelf();
}

void HouseAdView::Update() {
  // Refresh goes first, so a back press in the very frame the countdown ends already finds the
  // close button shown.
  Refresh();
  Input& input = Engine::Get().input();
  if (kind_ != HouseAdKind::Banner && input.GetBackKeyDown(this)) {
    input.UseBackKey();
    if (closeShown()) Close();
  }
}

void HouseAdView::Refresh() {
  // Once Close has begun, no reward may be sent and no label changed.
  if (kind_ == HouseAdKind::Banner || closing_) return;
  Engine::Get().WakeWithin(0);  // the fade and the countdown
  // Everything below follows from the elapsed time rather than from a per-frame sum, so a long
  // frame just jumps ahead.
  const float elapsed = static_cast<float>(Now() - shownAt_);
  group_->alpha = std::min(1.0f, elapsed / kFadeInSeconds);
  // Presses that begin while the ad is still fading in were aimed at the game behind it: the ad
  // takes them (nothing behind reacts) but they never click it.
  group_->interactable = group_->alpha >= 1;
  const float left = secondsLeft();
  if (left > 0) {
    // Rounded up: 4.2 seconds left reads 5, and 1 stays until the time is up, so 0 is not shown.
    const int whole = static_cast<int>(std::ceil(left));
    countdownText_->SetText(kind_ == HouseAdKind::Rewarded ? Format("Reward in {0}", whole)
                                                           : Format("Close in {0}", whole));
    return;
  }
  if (kind_ == HouseAdKind::Interstitial) {
    countdown_->SetActive(false);
  } else {
    countdownText_->SetText("Reward earned");
    countdownText_->SetColor(kSuccess);
    // The button covers 32 to 96 units from the right edge, so at 112 the label sits 16 units to
    // its left.
    countdown_->rectTransform().anchoredPosition = {-112, -32};  // beside the close button
    // This part runs on each Refresh after the time is up; the flag lets the reward out once. It
    // is set before the call so that a callback leading back here cannot send it again.
    if (!rewardedSent_) {
      rewardedSent_ = true;
      if (callbacks_.rewarded) callbacks_.rewarded();
    }
  }
  closeButton_->SetActive(true);
}

void HouseAdView::Close() {
  if (closing_) return;
  // Set before the callback, so a second close request arriving during it is ignored. The owner
  // hears closed first and gone later, from OnDestroy; a view destroyed with its scene reports
  // only gone.
  closing_ = true;
  if (callbacks_.closed) callbacks_.closed();
  scene().Destroy(gameObject());
}

void HouseAdView::OnDestroy() {
  Engine::Get().input().ReleaseBackKey(this);
  // Moved into a local first, so the function stays alive while it runs even if it calls Detach.
  // After an earlier Detach it is empty and nothing is called.
  if (auto gone = std::move(callbacks_.gone)) gone();
}

}  // namespace quorrel
