#pragma once
// The bar above the screens: a header that follows the current screen and the started level,
// and a back button that fades in as the player leaves the home screen and out on return.

#include <string>

#include "game/event_manager.h"
#include "ui/ui_base.h"

namespace quorrel {

struct BundleInfo;
class CanvasGroup;
class Text;

class TopBar : public UiBase {
 public:
  static constexpr float kBackFadeSeconds = 0.35f;
  static constexpr float kHeaderFadeSeconds = 0.5f;

  CanvasGroup* backButton = nullptr;
  Text* headerText = nullptr;
  // The currency pills' parts other features reach: the star count as shown, and the coin icon
  // the coins fly to.
  Text* starsAmount = nullptr;
  Text* coinIcon = nullptr;

  void Awake() override;
  void Start() override;

  void OnSwitchingScreens(const std::string& fromScreenId, const std::string& toScreenId);
  void UpdateHeaderText(const std::string& toScreenId);
  void OnLevelStarted(const std::string& eventId, const EventData& data);

 private:
  void FadeBackButton(float to);
  void SetHeaderAtOnce(const std::string& text);
  bool listening_ = false;
  ConnectionList connections_;
  BundleInfo* selectedBundleInfo_ = nullptr;  // the bundle last announced
};

}  // namespace quorrel
