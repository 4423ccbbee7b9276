/*
 * Goes back one screen on click and fades its own canvas group as the screen manager announces
 * switches. Awake binds the click and hides the button; Start subscribes to the switches, after
 * which OnSwitchingScreens picks the fade.
 */
#include "ui/screen_back_button.h"

#include "engine/connect_for.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "ui/screen_manager.h"
#include "widgets/ui_animation.h"

namespace quorrel {

namespace {
CanvasGroup& GroupOf(GameObject& object) {
  if (CanvasGroup* group = object.GetComponent<CanvasGroup>()) return *group;
  return object.AddComponent<CanvasGroup>();
}
}  // namespace

void ScreenBackButton::Awake() {
  if (Button* button = gameObject().GetComponent<Button>()) {
    button->onClick.AddListener([] {
      if (ScreenManager::Exists()) ScreenManager::Instance()->Back();
    });
  }
  // The manager's first Show has no screen to leave and raises no OnSwitchingScreens, so the
  // starting opacity has to be set here.
  GroupOf(gameObject()).alpha = 0;
}

void ScreenBackButton::Start() {
  // The manager may be made after this button; by the first frame it exists.
  if (listening_ || !ScreenManager::Exists()) return;
  listening_ = true;
  // Ends with this button: a freed button is never called.
  ConnectFor(
      *this, ScreenManager::Instance()->OnSwitchingScreens,
      [this](const std::string& from, const std::string& to) { OnSwitchingScreens(from, to); });
}

void ScreenBackButton::OnSwitchingScreens(const std::string& from, const std::string& to) {
  if (!ScreenManager::Exists()) return;
  const std::string& home = ScreenManager::Instance()->HomeScreenId();
  float fromAlpha = 0;
  float toAlpha = 0;
  if (to == home) {
    fromAlpha = 1;
  } else if (from == home) {
    toAlpha = 1;
  } else {
    // A move between two screens that are not home leaves the opacity as it is.
    return;
  }
  UIAnimation& fade = UIAnimation::Alpha(GroupOf(gameObject()), fromAlpha, toAlpha, fadeDuration);
  fade.style = UIAnimation::Style::EaseOut;
  fade.startOnFirstFrame = true;
  fade.OnAnimationFinished = nullptr;
  fade.Play();
}

}  // namespace quorrel
