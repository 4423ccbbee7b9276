/*
 * Compares the saved progress with the catalogue passed in; the pointers in a ContinueTarget lead
 * into that catalogue, so they hold only while its bundles and packs stay in place.
 */
#include "game/model/player_start.h"

namespace quorrel {

bool IsFirstLevelGuideDue(const Progress& progress, std::vector<BundleInfo>& bundles,
                          const LevelData& level, const LevelSaveData* state) {
  if (progress.firstDropMade() || !progress.packLastCompletedLevel().empty()) return false;
  if (state != nullptr && !state->placedPositions.empty()) return false;
  // Both lists are tested before front(), which is undefined on an empty vector.
  if (bundles.empty() || bundles.front().packInfos.empty()) return false;
  const PackInfo& first = bundles.front().packInfos.front();
  return level.LevelIndex() == 0 && level.PackId() == first.packId;
}

std::optional<ContinueTarget> FindLastPlayed(const Progress& progress,
                                             std::vector<BundleInfo>& bundles) {
  if (!progress.lastPlayed()) return std::nullopt;
  const Progress::LevelRef& last = *progress.lastPlayed();
  for (std::size_t b = 0; b < bundles.size(); ++b) {
    for (PackInfo& pack : bundles[b].packInfos) {
      if (pack.packId != last.packId) continue;
      // The first pack with the saved id decides: index 7 in a pack that now has 5 levels ends the
      // search with none.
      if (last.levelIndex < 0 || static_cast<std::size_t>(last.levelIndex) >= pack.LevelCount())
        return std::nullopt;
      LevelData& level = *pack.LevelDatas()[static_cast<std::size_t>(last.levelIndex)];
      return ContinueTarget{static_cast<std::int32_t>(b), &pack, &level};
    }
  }
  return std::nullopt;
}

}  // namespace quorrel
