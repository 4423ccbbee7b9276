/*
 * Puts a second button beside Play that resumes the level GameManager::ContinueLevel names, and
 * rearranges the row to fit. AddContinueButton builds the parts hidden and records Play's
 * full-width geometry; Start wires the press and the home-screen signal; Refresh then shows or
 * hides the pair and resizes Play from that record. A press does not rely on what Refresh last
 * saw: Continue asks for the target again, sets up the screens behind the level and starts it
 * last.
 */
#include "ui/continue_button.h"

#include "engine/connect_for.h"
#include "engine/ui/selectable.h"
#include "game/game_context.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/online_requests.h"
#include "platform/format.h"
#include "ui/bundle_screen.h"
#include "ui/screen_manager.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {
constexpr float kGap = 20;         // between Play and Continue
constexpr float kPairWidth = 520;  // of the two together, a little wider than Play alone
constexpr float kCaptionGap = 64;  // from the button's centre to its caption's
}  // namespace

void ContinueButton::Start() {
  if (button != nullptr) button->onClick.AddListener([this] { Continue(); });
  // The flag keeps a repeated Start from connecting twice; it stays false while there is no
  // ScreenManager, so a later Start can still connect.
  if (!listening_ && ScreenManager::Exists()) {
    listening_ = true;
    ConnectFor(*this, ScreenManager::Instance()->OnShowingScreen, [this](const std::string& id) {
      if (ScreenManager::Exists() && id == ScreenManager::Instance()->HomeScreenId()) Refresh();
    });
  }
  Refresh();
}

// Play is laid out from playPosition and playSize, not from its current rect, so repeated calls
// never shrink or shift it further.
void ContinueButton::Refresh() {
  GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  const std::optional<ContinueTarget> target =
      game != nullptr ? game->ContinueLevel() : std::nullopt;
  shown_ = target.has_value();
  if (button != nullptr) button->gameObject().SetActive(shown_);
  if (caption != nullptr) {
    caption->gameObject().SetActive(shown_);
    if (shown_) {
      // LevelIndex counts from 0, so index 0 reads "level 1".
      caption->SetText(
          Format("{0}, level {1}", target->pack->packName, target->level->LevelIndex() + 1));
    }
  }
  if (play != nullptr) {
    // (520 - 20) / 2 = 250 for each button. Play's centre moves left by (250 + 20) / 2 = 135,
    // which keeps the pair centred where Play stood alone.
    const float half = (kPairWidth - kGap) / 2;
    play->sizeDelta = shown_ ? Vector2{half, playSize.y} : playSize;
    play->anchoredPosition =
        shown_ ? Vector2{playPosition.x - (half + kGap) / 2, playPosition.y} : playPosition;
  }
}

void ContinueButton::Continue() {
  GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
  const std::optional<ContinueTarget> target =
      game != nullptr ? game->ContinueLevel() : std::nullopt;
  // The target may have gone since the button was shown. Past this check game is not null either,
  // as a target only comes from it.
  if (!target) {
    Refresh();
    return;
  }
  // The way back is the way a player would have come: the level list of the pack, then the
  // bundle that holds it, then home.
  if (bundleScreen != nullptr) bundleScreen->SetBundleIndex(target->bundleIndex);
  if (GameEventManager::Exists())
    GameEventManager::Instance()->SendEvent(event_id::kPackSelected, {EventArg(*target->pack)});
  // As a press on the pack's row does: the level list's promotions.
  if (const GameContext* context = GameContext::Of(*this); context && context->online)
    StartCoroutine(context->online->LoadImageFromURL(false));
  if (ScreenManager::Exists()) {
    ScreenManager& screens = *ScreenManager::Instance();
    screens.Show(screen_id::kBundles, false, true);
    screens.Show(screen_id::kPackLevels, false, true);
  }
  game->StartLevel(*target->pack, *target->level);
}

ContinueButton& AddContinueButton(GameObject& home, RectTransform& play,
                                  BundleScreen* bundleScreen) {
  GameObject& holder = kit::Child(home, "continue", {0, 0}, {0, 0});
  ContinueButton& component = holder.AddComponent<ContinueButton>();
  component.play = &play;
  // Must be read while Play still has its full size and place: Refresh restores exactly these
  // values.
  component.playPosition = play.anchoredPosition;
  component.playSize = play.sizeDelta;
  const float half = (kPairWidth - kGap) / 2;
  // The mirror of Play's shift in Refresh: 135 to the right of the row's centre.
  const Vector2 at{play.anchoredPosition.x + (half + kGap) / 2, play.anchoredPosition.y};
  component.button = &kit::PrimaryButton(holder, "continue_button", "Continue", Icon::ArrowForward,
                                         at, half, palette::kRaisedSurface);
  component.caption = &kit::Label(holder, "continue_caption", "", palette::kCaptionSize,
                                  FontFace::Regular, palette::kMutedText);
  component.caption->rectTransform().anchoredPosition = {at.x, at.y - kCaptionGap};
  component.caption->rectTransform().sizeDelta = {half + 80, 28};
  component.bundleScreen = bundleScreen;
  // Both stay hidden until Start's Refresh finds a level to continue.
  component.button->gameObject().SetActive(false);
  component.caption->gameObject().SetActive(false);
  return component;
}

}  // namespace quorrel
