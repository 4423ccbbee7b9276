#include "ui/screen_manager.h"

#include "engine/engine.h"
#include "game/game_manager.h"
#include "platform/log.h"
#include "ui/back_key_panel.h"
#include "ui/popup_manager.h"
#include "ui/screen.h"

namespace quorrel {

std::string ScreenManager::CurrentScreenId() const {
  return currentScreen != nullptr ? currentScreen->Id() : std::string();
}

void ScreenManager::Awake() {
  SingletonComponent<ScreenManager>::Awake();
  backStack.clear();
}

void ScreenManager::Start() {
  backStack.clear();
  for (Screen* screen : screens) {
    screen->Group();
    screen->FitToSafeArea();
    screen->Initialize();
    screen->gameObject().SetActive(true);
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
  if (currentScreen != nullptr && screenId == currentScreen->Id()) return;
  Show(screenId, false, false);
}

void ScreenManager::Show(const std::string& screenId, bool back, bool immediate) {
  Screen* screen = GetScreenById(screenId);
  if (screen == nullptr) {
    log::Error("[ScreenController] Could not find screen with the given screenId: " + screenId);
    return;
  }
  if (currentScreen != nullptr) {
    currentScreen->Hide(back, immediate);
    const std::string from = currentScreen->Id();
    if (!back) backStack.push_back(from);
    OnSwitchingScreens.Invoke(from, screenId);
  }
  screen->Show(back, immediate);
  currentScreen = screen;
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
  if (backStack.empty()) {
    log::Warning("[ScreenController] There is no screen on the back stack to go back to.");
    return;
  }
  const std::string id = backStack.back();
  backStack.pop_back();
  Show(id, true, false);
}

void ScreenManager::BackTo(const std::string& screenId) {
  while (!backStack.empty()) {
    if (backStack.back() == screenId) {
      Back();
      return;
    }
    backStack.pop_back();
  }
  Home();
}

void ScreenManager::Home() {
  if (CurrentScreenId() == homeScreenId) return;
  Show(homeScreenId, true, false);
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
