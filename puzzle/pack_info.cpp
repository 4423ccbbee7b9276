/*
 * Builds the pack's level objects on first request, one per level file, indexed from 0 in list
 * order.
 */
#include "puzzle/pack_info.h"

#include <utility>

namespace quorrel {

const LevelDataList& PackInfo::LevelDatas() {
  if (!levelDatas_.has_value()) CreateLevelDatas();
  return *levelDatas_;
}

void PackInfo::CreateLevelDatas() {
  // A rebuild parks the old list here, so pointers to its levels stay valid.
  if (levelDatas_.has_value()) retiredLevelDatas_.push_back(std::move(*levelDatas_));
  LevelDataList list;
  list.reserve(levelFiles.size());
  for (std::size_t i = 0; i < levelFiles.size(); ++i) {
    list.push_back(
        std::make_unique<LevelData>(levelFiles[i], packId, static_cast<std::int32_t>(i)));
  }
  levelDatas_ = std::move(list);
}

}  // namespace quorrel
