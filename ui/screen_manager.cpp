/*
 * Carries out the moves between full-screen screens and keeps the history that back moves consume.
 * Start prepares and hides every screen before it opens the home screen. After that, moves end in
 * the three-argument Show, which hides the old screen, announces the switch, shows the new one and
 * announces that too. Back, BackTo and Home pass back as true, so the screen they leave is not
 * added to the stack.
 */
#include "ui/screen_manager.h"

#include "engine/engine.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "ui/back_key_panel.h"
#include "ui/popup_manager.h"
#include "ui/screen.h"

namespace quorrel {

std::string ScreenManager::CurrentScreenId() const {
  return currentScreen_ != nullptr ? currentScreen_->Id() : std::string();
}

void ScreenManager::Awake() {
  SingletonComponent<ScreenManager>::Awake();
  backStack_.clear();
}

void ScreenManager::Start() {
  backStack_.clear();
  for (Screen* screen : screens) {
    screen->Group();
    screen->FitToSafeArea();
    screen->Initialize();
    screen->gameObject().SetActive(true);
    // Immediate, so that a screen with an animated transition is already invisible when home
    // opens.
    screen->Hide(false, true);
  }
  // The game manager opens screens through these.
  if (GameManager::Exists()) {
    GameManager::Instance()->SetScreenCalls(
        [](const std::string& id) {
          if (ScreenManager::Exists()) ScreenManager::Instance()->Show(id);
        },
        [] {
          if (ScreenManager::Exists()) ScreenManager::Instance()->Back();
        },
        [](const std::string& id) {
          if (ScreenManager::Exists()) ScreenManager::Instance()->BackTo(id);
        });
  }
  Show(homeScreenId, false, true);
}

void ScreenManager::OnDestroy() {
  if (GameManager::Exists()) GameManager::Instance()->SetScreenCalls({}, {}, {});
}

void ScreenManager::Show(const std::string& screenId) {
  if (currentScreen_ != nullptr && screenId == currentScreen_->Id()) return;
  Show(screenId, false, false);
}

void ScreenManager::Show(const std::string& screenId, bool back, bool immediate) {
  Screen* screen = GetScreenById(screenId);
  if (screen == nullptr) {
    log::Error("[ScreenController] Could not find screen with the given screenId: " + screenId);
    return;
  }
  // Null only for the first screen, which therefore records no history and raises no
  // OnSwitchingScreens.
  if (currentScreen_ != nullptr) {
    currentScreen_->Hide(back, immediate);
    const std::string from = currentScreen_->Id();
    if (!back) backStack_.push_back(from);
    OnSwitchingScreens.Invoke(from, screenId);
  }
  screen->Show(back, immediate);
  // Set after OnSwitchingScreens, so its listeners still read the old screen from CurrentScreenId.
  currentScreen_ = screen;
  OnShowingScreen.Invoke(screenId);
}

Screen* ScreenManager::GetScreenById(const std::string& id) const {
  for (Screen* screen : screens) {
    if (screen->Id() == id) return screen;
  }
  log::Error("[ScreenTransitionController] No Screen exists with the id " + id);
  return nullptr;
}

void ScreenManager::Back() {
  if (backStack_.empty()) {
    log::Warning("[ScreenController] There is no screen on the back stack to go back to.");
    return;
  }
  // Copied because pop_back destroys the string in the stack.
  const std::string id = backStack_.back();
  backStack_.pop_back();
  Show(id, true, false);
}

// Drops entries from the newest down until screenId is on top, then lets Back pop and show it.
// With A, B, C on the stack, going back to A discards C and B and leaves the stack empty. An id
// that is not there empties the stack and leads home.
void ScreenManager::BackTo(const std::string& screenId) {
  while (!backStack_.empty()) {
    if (backStack_.back() == screenId) {
      Back();
      return;
    }
    backStack_.pop_back();
  }
  Home();
}

void ScreenManager::Home() {
  if (CurrentScreenId() == homeScreenId) return;
  Show(homeScreenId, true, false);
  // Entries left over would make a later Back leave home for a screen visited before.
  ClearBackStack();
}

void ScreenManager::Update() {
  if (Engine::Get().input().GetBackKeyDown()) OnBackKey();
}

void ScreenManager::OnBackKey() {
  // A panel shows above the popups: it takes the key first.
  if (BackKeyPanel::HandleBackKey(gameObject().scene())) return;
  if (PopupManager::Exists() && PopupManager::Instance()->CloseActivePopup()) return;
  if (CurrentScreenId() == homeScreenId) {
    Engine::Get().Quit();
    return;
  }
  Back();
}

}  // namespace quorrel
