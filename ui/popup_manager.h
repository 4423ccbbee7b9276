#pragma once
// Knows every popup by id, opens one on request with its input data and a closing callback,
// keeps the open popups in order, and closes the top one for the device back key.

#include <string>
#include <vector>

#include "framework/singleton_component.h"
#include "ui/popup.h"

namespace quorrel {

class Animator;
class Canvas;

struct PopupInfo {
  std::string popupId;
  Popup* popup = nullptr;
};

class PopupManager : public SingletonComponent<PopupManager> {
 public:
  PopupManager() = default;
  explicit PopupManager(std::vector<PopupInfo> infos) : popupInfos(std::move(infos)) {}

  std::vector<PopupInfo> popupInfos;

  // Scene objects the level-complete routine drives: the scene fade (boolean "isFade"), the
  // main canvas, the rating panel. Any may be unset.
  Animator* sceneFade = nullptr;
  Canvas* mainCanvas = nullptr;
  GameObject* ratingPanel = nullptr;
  // Asks the ad manager for an interstitial; unset until there is one.
  std::function<void()> showInterstitialAd;

  void Show(const std::string& id) { Show(id, {}, nullptr); }
  void Show(const std::string& id, const PopupData& inData) { Show(id, inData, nullptr); }
  void Show(const std::string& id, const PopupData& inData, PopupClosed popupClosed);
  bool CloseActivePopup();
  void OnPopupHiding(Popup& popup);
  Popup* GetPopupById(const std::string& id) const;
  // The open popups, the top one last.
  const std::vector<Popup*>& activePopups() const { return activePopups_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Popup*> activePopups_;
};

}  // namespace quorrel
