#pragma once
// Switches the game's full-screen screens by id, keeps a back stack of the ids it left, animates
// each switch, answers the device back key (a shown panel first, then a popup, then back, then
// quit on the home screen) and tells listeners about every switch.

#include <string>
#include <vector>

#include "framework/singleton_component.h"
#include "game/model/ids.h"
#include "platform/signal.h"

namespace quorrel {

class Screen;

class ScreenManager : public SingletonComponent<ScreenManager> {
 public:
  ScreenManager() = default;
  explicit ScreenManager(std::vector<Screen*> screenList) : screens(std::move(screenList)) {}

  std::string homeScreenId = screen_id::kMain;
  std::vector<Screen*> screens;
  Signal<const std::string&, const std::string&> OnSwitchingScreens;  // (from, to)
  Signal<const std::string&> OnShowingScreen;

  const std::string& HomeScreenId() const { return homeScreenId; }
  std::string CurrentScreenId() const;
  Screen* currentScreen() const { return currentScreen_; }
  // The ids of the screens left by forward moves, the latest last.
  const std::vector<std::string>& backStack() const { return backStack_; }

  // A forward move; nothing when the screen is already current.
  void Show(const std::string& screenId);
  void Show(const std::string& screenId, bool back, bool immediate);
  void Back();
  void BackTo(const std::string& screenId);
  void Home();
  void ClearBackStack() { backStack_.clear(); }
  Screen* GetScreenById(const std::string& id) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The back key's steps, also for callers that feed it themselves.
  void OnBackKey();

 private:
  std::vector<std::string> backStack_;
  Screen* currentScreen_ = nullptr;
};

}  // namespace quorrel
