// The popups, the rating panel, in the card style: a dimming layer under a centred card that
// zooms in, a title, a message and the buttons.
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/focus.h"
#include "engine/ui/image.h"
#include "engine/ui/rounded_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "framework/sound_switches.h"
#include "ui/back_key_panel.h"
#include "ui/level_complete_popup.h"
#include "ui/popup_frame.h"
#include "ui/purchase_pack_popup.h"
#include "ui/rating_panel.h"
#include "ui/reward_ad_granted_popup.h"
#include "ui/stars_needed_popup.h"
#include "ui/ui_builders.h"
#include "ui/ui_kit.h"
#include "widgets/progress_bar.h"
#include "widgets/toggle_slider.h"

namespace quorrel::build {

// The full-screen popup object with its dimming layer and its card (the zoomed container).
PopupFrame Frame(GameObject& layer, const std::string& name, float cardHeight,
                 const std::string& title) {
  // Shared by the popups, the rating panel and the panels outside the popup manager. It adds no
  // behaviour of its own: the caller attaches a Popup or a BackKeyPanel and binds the buttons. The
  // dimming layer is created before the card, which lies over it.
  PopupFrame frame;
  frame.root = &kit::Cover(layer, name);
  // Panel fetches this group by type for its fade, so it has to be on the root by the time Frame
  // returns.
  frame.root->AddComponent<CanvasGroup>();
  // MainButton looks for this scope on the root, and the double-reward panel finds it by searching
  // up from the card.
  frame.root->AddComponent<FocusScope>();
  GameObject& dim = kit::Cover(*frame.root, "dim");
  dim.AddComponent<Image>().SetColor(palette::kDim);  // also takes the pointer off the screen below
  frame.card = &kit::Child(*frame.root, "card", {0, 0}, {kCardWidth, cardHeight});
  kit::Card(*frame.card);
  Text& heading = kit::Label(*frame.card, "title", title, palette::kHeaderSize, FontFace::SemiBold);
  // Anchored to both top corners, so a negative width is a margin: the heading is 120 narrower
  // than the card, 60 on each side.
  kit::Place(heading.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -36}, {-120, 48});
  frame.title = &heading;
  return frame;
}

// Places the button without binding a click, because what closing means differs: the leaderboard
// goes through the game manager, a popup hides itself. The centre is 46 in from the top and right
// edges, so the button covers 18 to 74 from each.
Button& CloseButton(PopupFrame& frame) {
  Button& close = kit::RoundButton(*frame.card, "close_button", Icon::Close, {0, 0}, 56);
  kit::Place(close.gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-46, -46}, {56, 56});
  return close;
}

// The closure keeps a reference to the popup, which must therefore live as long as the button.
void CloseButton(PopupFrame& frame, Popup& popup) {
  CloseButton(frame).onClick.AddListener([&popup] { popup.Hide(true); });
}

// Adds a control to those the keys may start on. Order of calls matters: an earlier control comes
// before a later one, which serves when the earlier cannot be used. A frame without a focus scope
// is left alone.
void MainButton(PopupFrame& frame, Selectable& control) {
  if (FocusScope* keys = frame.root->GetComponent<FocusScope>()) keys->AddMain(control);
}

// y counts from the card's top edge, because anchor and pivot are both at the top: -260 puts the
// 70 high box 260 to 330 below it. Changing a card's height therefore does not move its message
// relative to the title. The text comes back so that a popup can rewrite it later.
Text& Message(GameObject& card, const std::string& text, float y) {
  Text& message =
      kit::Label(card, "message", text, palette::kBodySize, FontFace::Regular, palette::kMutedText);
  kit::Place(message.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-80, 70});
  message.SetLineSpacing(1.3f);
  return message;
}

namespace {

// A popup with fixed text and nothing to decide: the close button and OK hide it in the same way,
// and the plain Popup class is enough.
Popup& Notice(GameObject& layer, const std::string& name, const std::string& title, Icon icon,
              Color iconColor, const std::string& message) {
  PopupFrame frame = Frame(layer, name, 470, title);
  Popup& popup = Attach<Popup>(frame);
  CloseButton(frame, popup);
  Text& glyph = kit::IconLabel(*frame.card, "icon", icon, 96, iconColor);
  glyph.rectTransform().anchoredPosition = {0, 60};
  Message(*frame.card, message, -260);
  Button& ok = kit::PrimaryButton(*frame.card, "ok_button", "OK", {0, -170}, 280);
  ok.onClick.AddListener([&popup] { popup.Hide(true); });
  MainButton(frame, ok);
  return popup;
}

// As a notice, with the pack's figures in its message when it is shown for one.
StarsNeededPopup& StarsNeeded(GameObject& layer) {
  PopupFrame frame = Frame(layer, "not_enough_stars_popup", 470, "Not enough stars");
  StarsNeededPopup& popup = Attach<StarsNeededPopup>(frame);
  CloseButton(frame, popup);
  Text& glyph = kit::IconLabel(*frame.card, "icon", Icon::Star, 96, palette::kStar);
  glyph.rectTransform().anchoredPosition = {0, 60};
  // Starts with the general text on how stars are earned; the popup keeps the pointer so that it
  // can put other words there.
  popup.messageText = &Message(*frame.card, kHowStarsAreEarnedText, -260);
  Button& ok = kit::PrimaryButton(*frame.card, "ok_button", "OK", {0, -170}, 280);
  ok.onClick.AddListener([&popup] { popup.Hide(true); });
  MainButton(frame, ok);
  return popup;
}

// Builds the rows and hands their toggles and icons to a SoundSwitches on the card, which does the
// work from then on. Done just hides the popup; nothing is applied at that point.
Popup& Settings(GameObject& layer) {
  PopupFrame frame = Frame(layer, "settings_popup", 440, "Settings");
  Popup& popup = Attach<Popup>(frame);
  CloseButton(frame, popup);
  SoundSwitches& switches = frame.card->AddComponent<SoundSwitches>();
  // The row's icon shows the switch's state too; the switches keep it up to date.
  auto row = [&](const char* name, const std::string& label, Icon icon, float y,
                 ObjectRef<Text>& iconRef) {
    // The name serves twice: "music_toggle" becomes the switch object and "music_toggle_row" the
    // line around it.
    GameObject& line =
        kit::Child(*frame.card, std::string(name) + "_row", {0, y}, {kCardWidth - 80, 80});
    RoundedRect& back = line.AddComponent<RoundedRect>();
    back.SetColor(palette::kRaisedSurface);
    // The row's background lets the pointer through, so it does not stand in for the switch.
    back.raycastTarget = false;
    Text& glyph = kit::IconLabel(line, "icon", icon, 36, palette::kMutedText);
    kit::Place(glyph.gameObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {44, 0}, {36, 36});
    // The icon goes out through the reference parameter while the toggle is the return value, so
    // one call fills both fields of a row.
    iconRef = &glyph;
    Text& text = kit::Label(line, "label", label, palette::kBodySize, FontFace::SemiBold,
                            palette::kText, TextAnchor::MiddleLeft);
    kit::Place(text.gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {84, 0}, {260, 36});
    GameObject& switchObject = kit::Child(line, name, {0, 0}, {88, 48});
    // Sets the switch's right edge 20 in from the row's; the size is given before
    // ToggleSlider::Create builds its parts on the object.
    kit::Place(switchObject, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {88, 48});
    return ToggleSlider::Create(switchObject, palette::kLocked, palette::kSuccess, palette::kText)
        .toggle();
  };
  // Rows are 80 high, so y of 64 and -34 makes them cover 24 to 104 and -74 to 6, with 18 between.
  switches.musicToggle = row("music_toggle", "Music", Icon::MusicNote, 64, switches.musicIcon);
  switches.soundToggle =
      row("sound_toggle", "Sound effects", Icon::VolumeUp, -34, switches.soundIcon);
  // Under the switches, only on a machine without sound: why they change nothing heard.
  Text& noDevice = kit::Label(*frame.card, "no_audio_device", SoundSwitches::kNoDeviceText,
                              palette::kCaptionSize, FontFace::Regular, palette::kMutedText);
  kit::Place(noDevice.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -88},
             {kCardWidth - 80, 30});
  switches.noDeviceNotice = &noDevice.gameObject();
  Button& done = kit::PrimaryButton(*frame.card, "ok_button", "Done", {0, -150}, 280);
  done.onClick.AddListener([&popup] { popup.Hide(true); });
  MainButton(frame, done);
  return popup;
}

// Message, price and balance are built empty, and the popup gets pointers to them because they
// depend on the pack it is shown for.
PurchasePackPopup& Purchase(GameObject& layer) {
  PopupFrame frame = Frame(layer, "purchase_pack_popup", 530, "Unlock pack");
  PurchasePackPopup& popup = Attach<PurchasePackPopup>(frame);
  CloseButton(frame, popup);
  popup.messageText = &Message(*frame.card, "", -110);
  GameObject& price = kit::Child(*frame.card, "price", {0, 20}, {300, 70});
  Text& coin = kit::IconLabel(price, "icon", Icon::MonetizationOn, 56, palette::kCoin);
  coin.rectTransform().anchoredPosition = {-60, 0};
  // Left-aligned from a fixed left edge at -20, so a longer price grows to the right, away from
  // the coin, which ends at -32.
  popup.amountText = &kit::Label(price, "amount", "", 44, FontFace::SemiBold, palette::kText,
                                 TextAnchor::MiddleLeft);
  kit::Place(popup.amountText->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {-20, 0},
             {200, 56});
  popup.balanceText = &kit::Label(*frame.card, "balance", "", palette::kCaptionSize,
                                  FontFace::Regular, palette::kMutedText);
  popup.balanceText->rectTransform().anchoredPosition = {0, -30};
  popup.balanceText->rectTransform().sizeDelta = {420, 28};
  Button& unlock = kit::PrimaryButton(*frame.card, "unlock_button", "Unlock", {0, -92}, 360);
  // A guard against a second press, set here and on the double-reward ad's button, but not on the
  // buttons in these builders that just close or navigate.
  unlock.repressGuardSeconds = kSpendingButtonGuardSeconds;
  // The popup holds the button as well as its click, so it can switch the button to suit what the
  // player can afford.
  popup.unlockButton = &unlock;
  unlock.onClick.AddListener([&popup] { popup.Unlock(); });
  Button& cancel = kit::PrimaryButton(*frame.card, "cancel_button", "Not now", {0, -200}, 360,
                                      palette::kRaisedSurface);
  cancel.onClick.AddListener([&popup] { popup.Hide(true); });
  MainButton(frame, unlock);  // when it cannot be afforded, Not now
  MainButton(frame, cancel);
  return popup;
}

}  // namespace

// Builds the managed popups up front and pairs each with the id it is shown by. The flight's layer
// must exist already, since LevelComplete and RewardGranted create their coin controllers in it.
std::vector<PopupInfo> Popups(GameObject& layer, const CoinFlight& flight) {
  std::vector<PopupInfo> infos;
  infos.push_back({popup_id::kLevelComplete, &LevelComplete(layer, flight)});
  infos.push_back({popup_id::kPurchasePack, &Purchase(layer)});
  infos.push_back({popup_id::kNotEnoughStars, &StarsNeeded(layer)});
  infos.push_back(
      {popup_id::kNotEnoughCoins,
       &Notice(layer, "not_enough_coins_popup", "Not enough coins", Icon::MonetizationOn,
               palette::kCoin, "Coins come as a reward\nevery few levels you solve.")});
  infos.push_back({popup_id::kSettings, &Settings(layer)});
  // The same id is given to the double-reward ad button, which is how the ad's answer leads to
  // this popup.
  infos.push_back({kRewardGrantedPopupId, &RewardGranted(layer, flight)});
  return infos;
}

// Uses the popups' frame but is not in the list Popups returns, so it looks after itself: it
// starts switched off, and Maybe later and the back key both call the panel's Close.
GameObject& RatingPanel(GameObject& layer) {
  PopupFrame frame = Frame(layer, "rating_panel", 440, "Enjoying Quorrel?");
  PlainRatingPanel& panel = frame.root->AddComponent<PlainRatingPanel>();
  // Five star glyphs in a single label, which needs the icon font; they are decoration and cannot
  // be pressed one by one.
  Text& stars = kit::Label(*frame.card, "stars",
                           IconText(Icon::Star) + IconText(Icon::Star) + IconText(Icon::Star) +
                               IconText(Icon::Star) + IconText(Icon::Star),
                           64, FontFace::Icons, palette::kStar);
  stars.rectTransform().anchoredPosition = {0, 40};
  stars.rectTransform().sizeDelta = {400, 70};
  Message(*frame.card, "A rating helps other players find the game.", -250);
  Button& later = kit::PrimaryButton(*frame.card, "rating_later_button", "Maybe later", {0, -150},
                                     360, palette::kRaisedSurface);
  later.onClick.AddListener([&panel] { panel.Close(); });
  MainButton(frame, later);
  // The close can go straight to the constructor, since the panel it calls exists by now; Panel
  // has to leave it for SetClose.
  frame.root->AddComponent<BackKeyPanel>([&panel] { panel.Close(); });
  frame.root->SetActive(false);
  return *frame.root;
}

}  // namespace quorrel::build
