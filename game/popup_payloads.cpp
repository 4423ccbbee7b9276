/*
 * Turns typed popup data into a list of std::any values and back. The position in the list is the
 * only link between writer and reader, so a change to one side needs the same change on the other.
 * Readers built on PopupDataReader log an item that doesn't fit, while those for closing data and
 * the optional pack quietly return nothing.
 */
#include "game/popup_payloads.h"

#include "game/model/level_outcome.h"

namespace quorrel {

LevelCompleteData LevelCompleteData::Of(const LevelOutcome& outcome) {
  LevelCompleteData data;
  data.firstCompletion = outcome.firstCompletion;
  data.isLastLevel = outcome.lastLevelOfPack;
  data.completedBefore = outcome.numLevelsCompletedBefore;
  data.completedAfter = outcome.numLevelsCompletedAfter;
  data.levelsForReward = outcome.rules.numLevelsForReward;
  data.coinsRewarded = outcome.rules.numCoinsRewarded;
  data.complete = true;
  return data;
}

PopupData LevelCompleteData::ToPopupData() const {
  // The order must match the indices in From, and the types too: std::any_cast converts nothing,
  // so an int32_t can't be read as a bool.
  return {firstCompletion, isLastLevel,     completedBefore,
          completedAfter,  levelsForReward, coinsRewarded};
}

LevelCompleteData LevelCompleteData::From(const PopupData& data, const std::string& popupId) {
  PopupDataReader reader(popupId, data);
  LevelCompleteData read;
  reader.Read(0, "first completion", &read.firstCompletion);
  reader.Read(1, "last level of the pack", &read.isLastLevel);
  reader.Read(2, "completions before", &read.completedBefore);
  reader.Read(3, "completions after", &read.completedAfter);
  reader.Read(4, "completions per reward", &read.levelsForReward);
  reader.Read(5, "coins per reward", &read.coinsRewarded);
  // A failed read doesn't stop the later ones, so each bad item gets its own error line and keeps
  // its default; one failure is enough to make this false.
  read.complete = reader.ok();
  return read;
}

PopupData PurchasePackData::ToPopupData() const {
  return {bundle, pack};
}

PurchasePackData PurchasePackData::From(const PopupData& data, const std::string& popupId) {
  PopupDataReader reader(popupId, data);
  PurchasePackData read;
  reader.Read(0, "bundle", &read.bundle);
  reader.Read(1, "pack", &read.pack);
  return read;
}

PackInfo* PurchasePackChoice::From(const PopupData& data) {
  if (data.empty()) return nullptr;
  // The pointer form of any_cast gives null on a wrong type instead of throwing. It points at the
  // stored pointer, which may itself be null, so null has several causes here.
  PackInfo* const* held = std::any_cast<PackInfo*>(&data[0]);
  return held != nullptr ? *held : nullptr;
}

PackInfo* NotEnoughStarsData::From(const PopupData& data) {
  if (data.empty()) return nullptr;
  PackInfo* const* held = std::any_cast<PackInfo*>(&data[0]);
  return held != nullptr ? *held : nullptr;
}

std::optional<RewardGrantedData> RewardGrantedData::From(const PopupData& data,
                                                         const std::string& popupId) {
  PopupDataReader reader(popupId, data);
  RewardGrantedData read;
  // An amount of 0 is still a value; only a failed read gives none.
  if (!reader.Read(0, "amount", &read.amount)) return std::nullopt;
  return read;
}

std::optional<std::string> PopupAction::From(const PopupData& data) {
  if (data.empty()) return std::nullopt;
  const auto* action = std::any_cast<std::string>(&data[0]);
  if (action == nullptr) return std::nullopt;
  return *action;
}

}  // namespace quorrel
