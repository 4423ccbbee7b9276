/*
 * Connects popup ids to popups and keeps activePopups_ in opening order. Awake prepares the listed
 * popups and hands the GameManager a way to open them; OnDestroy takes it back. A popup enters the
 * list when its Show accepts and leaves through OnPopupHiding, called from its own Hide.
 */
#include "ui/popup_manager.h"

#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {

void PopupManager::Awake() {
  SingletonComponent<PopupManager>::Awake();
  activePopups_.clear();
  for (PopupInfo& info : popupInfos) {
    if (info.popup == nullptr) continue;
    info.popup->popupId = info.popupId;
    info.popup->Initialize();
  }
  if (GameManager::Exists()) {
    GameManager::Instance()->SetPopupCall(
        [](const std::string& id, const PopupData& data, PopupClosedCallback onClosed) {
          if (PopupManager::Exists()) PopupManager::Instance()->Show(id, data, std::move(onClosed));
        });
  }
}

void PopupManager::OnDestroy() {
  if (GameManager::Exists()) GameManager::Instance()->SetPopupCall({});
}

void PopupManager::Show(const std::string& id, const PopupData& inData, PopupClosed popupClosed) {
  Popup* popup = GetPopupById(id);
  if (popup == nullptr) {
    log::Error(Format("[PopupController] Popup with id {0} does not exist", id));
    return;
  }
  if (popup->Show(inData, std::move(popupClosed))) activePopups_.push_back(popup);
}

bool PopupManager::CloseActivePopup() {
  if (activePopups_.empty()) return false;
  Popup* top = activePopups_.back();
  // A popup that refuses the back key still uses it up, so true is returned either way.
  if (top->canAndroidBackClosePopup) top->Hide(true);
  return true;
}

void PopupManager::OnPopupHiding(Popup& popup) {
  for (auto it = activePopups_.rbegin(); it != activePopups_.rend(); ++it) {
    if (*it == &popup) {
      // The closing popup may not be last, since its callback can open another before this runs. A
      // reverse iterator's base() lies one element further on, hence the step before erasing.
      activePopups_.erase(std::next(it).base());
      return;
    }
  }
}

Popup* PopupManager::GetPopupById(const std::string& id) const {
  for (const PopupInfo& info : popupInfos) {
    if (info.popupId == id) return info.popup;
  }
  return nullptr;
}

}  // namespace quorrel
