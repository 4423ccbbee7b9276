#pragma once
// One row of the pack list: the pack's name and description, and either its progress (a bar and
// "k / n") or its lock with the stars or coins it needs.

#include "ui/clickable_list_item.h"

namespace quorrel {

class GameObject;
class PackInfo;
class ProgressBar;
class Text;

class PackListItem : public ClickableListItem {
 public:
  Text* nameText = nullptr;
  Text* descriptionText = nullptr;
  ProgressBar* progressBarContainer = nullptr;
  Text* progressText = nullptr;
  GameObject* lockedContainer = nullptr;
  GameObject* lockImg = nullptr;
  GameObject* coinsLockedContainer = nullptr;
  GameObject* starsLockedContainer = nullptr;
  Text* coinsUnlockAmountText = nullptr;
  Text* starsUnlockAmountText = nullptr;

  // Binds the row's button: the press selects the pack (the base's click), then logs and loads
  // the promotions, so they are placed in the pack's own level list.
  void Awake() override;
  void Setup(PackInfo& pack);
  // Bound to the row's button: the analytics event "category_btn".
  void LogThisBtnEvent();
  // Bound to the row's button: the level list's promotions, loaded by a routine on this row.
  void ActivateLevelScreen();

 private:
  bool boundToButton_ = false;
};

}  // namespace quorrel
