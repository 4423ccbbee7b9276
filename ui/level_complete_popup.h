#pragma once
// The level-complete popup ("level_complete") in its plain form: the star, the progress toward
// the next coin reward, Next (hidden on the last level of a pack) and a way back to the level
// list. Its buttons close it through HideWithAction, so the "next_level" pacing runs.

#include <cstdint>

#include "ui/popup.h"

namespace quorrel {

class Button;
class ProgressBar;
class Text;

// What the game manager hands the popup: [first completion, last level of the pack, first-time
// completions before and after this one, completions per coin reward, coins per reward].
struct LevelCompleteData {
  bool firstCompletion = false;
  bool isLastLevel = false;
  std::int32_t completedBefore = 0;
  std::int32_t completedAfter = 0;
  std::int32_t levelsForReward = 0;
  std::int32_t coinsRewarded = 0;
  bool complete = false;  // every item was there and of its kind
  static LevelCompleteData From(const PopupData& data, const std::string& popupId);
};

class LevelCompletePopup : public Popup {
 public:
  Text* titleText = nullptr;
  Text* progressText = nullptr;
  ProgressBar* progressBar = nullptr;
  Button* nextButton = nullptr;

  void OnShowing(const PopupData& inData) override;
};

}  // namespace quorrel
