#include "ui/level_complete_popup.h"

#include <algorithm>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "platform/format.h"
#include "ui/popup_data.h"
#include "widgets/progress_bar.h"

namespace quorrel {

LevelCompleteData LevelCompleteData::From(const PopupData& data, const std::string& popupId) {
  PopupDataReader reader(popupId, data);
  LevelCompleteData read;
  reader.Read(0, "first completion", &read.firstCompletion);
  reader.Read(1, "last level of the pack", &read.isLastLevel);
  reader.Read(2, "completions before", &read.completedBefore);
  reader.Read(3, "completions after", &read.completedAfter);
  reader.Read(4, "completions per reward", &read.levelsForReward);
  reader.Read(5, "coins per reward", &read.coinsRewarded);
  read.complete = reader.ok();
  return read;
}

void LevelCompletePopup::OnShowing(const PopupData& inData) {
  Popup::OnShowing(inData);
  const LevelCompleteData data = LevelCompleteData::From(inData, popupId);
  if (!data.complete) return;
  if (titleText != nullptr)
    titleText->SetText(data.firstCompletion ? "Level complete!" : "Solved again!");
  const std::int32_t target = std::max(1, data.levelsForReward);
  const std::int32_t shown = std::min(data.completedAfter, target);
  if (progressText != nullptr) progressText->SetText(Format("{0} / {1}", shown, target));
  if (progressBar != nullptr)
    progressBar->SetProgress(static_cast<float>(shown) / static_cast<float>(target));
  if (nextButton != nullptr) nextButton->gameObject().SetActive(!data.isLastLevel);
}

}  // namespace quorrel
