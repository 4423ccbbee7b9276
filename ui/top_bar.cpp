/*
 * Keeps the header text and the back button's opacity in step with game events and screen
 * switches. Awake subscribes to the bundle and level events, Start to the switches. A selected
 * bundle is remembered until the pack levels screen needs its name, so that event has to come
 * before the switch. Level titles come from OnLevelStarted, as UpdateHeaderText handles only the
 * main, bundles and pack levels screens.
 */
#include "ui/top_bar.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "platform/format.h"
#include "ui/screen_manager.h"
#include "widgets/ui_animation.h"

namespace quorrel {

void TopBar::Awake() {
  // Starts hidden, since the first screen opens without an OnSwitchingScreens signal.
  if (backButton != nullptr) backButton->alpha = 0;
  if (GameEventManager::Exists()) {
    GameEventManager& events = *GameEventManager::Instance();
    // The connections end with the bar.
    connections_.Add(events.Connect(GameEventManager::BundleSelectedEventId,
                                    [this](const std::string&, const EventData& data) {
                                      // Keeps a pointer to the event's bundle, not a copy, so the
                                      // BundleInfo must still be alive when UpdateHeaderText reads
                                      // its name.
                                      if (!data.empty())
                                        selectedBundleInfo_ = data[0].As<BundleInfo>();
                                    }));
    connections_.Add(events.Connect(
        GameEventManager::LevelStartedEventId,
        [this](const std::string& id, const EventData& data) { OnLevelStarted(id, data); }));
  }
}

void TopBar::Start() {
  // The screen manager may be made after the bar; by the first frame it exists.
  if (listening_ || !ScreenManager::Exists()) return;
  listening_ = true;
  connections_.Add(ScreenManager::Instance()->OnSwitchingScreens.Connect(
      [this](const std::string& from, const std::string& to) { OnSwitchingScreens(from, to); }));
}

void TopBar::OnSwitchingScreens(const std::string& fromScreenId, const std::string& toScreenId) {
  const std::string home =
      ScreenManager::Exists() ? ScreenManager::Instance()->HomeScreenId() : screen_id::kMain;
  if (fromScreenId == home) {
    FadeBackButton(1);
  } else if (toScreenId == home) {
    FadeBackButton(0);
  }
  UpdateHeaderText(toScreenId);
}

void TopBar::FadeBackButton(float to) {
  if (backButton == nullptr) return;
  UIAnimation& fade = UIAnimation::Alpha(*backButton, to, kBackFadeSeconds);
  fade.style = UIAnimation::Style::EaseOut;
  fade.startOnFirstFrame = true;
  fade.OnAnimationFinished = nullptr;
  fade.Play();
}

void TopBar::UpdateHeaderText(const std::string& toScreenId) {
  std::string header;
  if (toScreenId == screen_id::kMain) {
    header.clear();
  } else if (toScreenId == screen_id::kBundles) {
    header = "BUNDLES";
  } else if (toScreenId == screen_id::kPackLevels) {
    header = selectedBundleInfo_ != nullptr ? selectedBundleInfo_->bundleName : std::string();
  } else {
    // A switch to any other screen leaves the present header in place.
    return;
  }
  if (headerText != nullptr) UIAnimation::SwapText(*headerText, header, kHeaderFadeSeconds);
}

void TopBar::OnLevelStarted(const std::string& /*eventId*/, const EventData& /*data*/) {
  if (headerText == nullptr || !GameManager::Exists()) return;
  const LevelData* level = GameManager::Instance()->ActiveLevelData();
  if (level == nullptr) return;
  // Adds one for display: index 0 reads "LEVEL 1".
  const std::string header = Format("LEVEL {0}", level->LevelIndex() + 1);
  // While a switch to the game screen is being announced, CurrentScreenId still gives the old
  // screen and the title is swapped with a fade; a level started on the game screen itself
  // replaces the title at once.
  if (ScreenManager::Exists() && ScreenManager::Instance()->CurrentScreenId() == screen_id::kGame) {
    SetHeaderAtOnce(header);
  } else {
    UIAnimation::SwapText(*headerText, header, kHeaderFadeSeconds);
  }
}

// Expects a non-null headerText, which OnLevelStarted has checked.
void TopBar::SetHeaderAtOnce(const std::string& text) {
  // A swap still running would put its own text back at its middle.
  if (UIAnimation* swap =
          UIAnimation::GetAnimation(headerText->gameObject(), UIAnimation::Type::Color)) {
    swap->Stop();
    swap->OnAnimationFinished = nullptr;
  }
  Color c = headerText->color();
  // A swap stopped midway can leave the text partly transparent.
  c.a = 1;
  headerText->SetColor(c);
  headerText->SetText(text);
}

}  // namespace quorrel
