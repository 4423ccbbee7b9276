#pragma once
// "not_enough_stars": a star pack is still locked. Shown for a pack, it says what the pack needs
// and what the player has; it always says how stars are earned.

#include "ui/popup.h"

namespace quorrel {

class Text;

inline constexpr const char* kHowStarsAreEarnedText =
    "Solve more levels to earn stars:\nevery level solved for the first time gives one.";

class StarsNeededPopup : public Popup {
 public:
  Text* messageText = nullptr;

  void OnShowing(const PopupData& inData) override;
};

}  // namespace quorrel
