#pragma once
// Where a player picks up: a new player's first level teaches itself until the first piece is
// dropped, and a returning player's home screen offers to continue the level last played.

#include <cstdint>
#include <optional>
#include <vector>

#include "game/model/progress.h"
#include "puzzle/bundle_info.h"
#include "puzzle/level_data.h"
#include "puzzle/level_save_data.h"

namespace quorrel {

// Whether `level` shows the first-level guide: it is the first level of the catalogue's first
// pack, no level is completed, no piece was ever dropped and none lies on it now (a save from
// before the drop was remembered says so by its placements).
bool IsFirstLevelGuideDue(const Progress& progress, std::vector<BundleInfo>& bundles,
                          const LevelData& level, const LevelSaveData* state);

// The level last played, found in the catalogue as it is now.
struct ContinueTarget {
  std::int32_t bundleIndex = 0;
  PackInfo* pack = nullptr;
  LevelData* level = nullptr;
};
// None before the first start, or when the pack or the level is no longer in the catalogue.
std::optional<ContinueTarget> FindLastPlayed(const Progress& progress,
                                             std::vector<BundleInfo>& bundles);

}  // namespace quorrel
