#pragma once
// A pack of levels in the catalogue. Its level records are made on first request, from the level
// files alone: making them reads and parses nothing, so pack lists and their counts stay cheap.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel {

enum class PackUnlockType : std::int32_t {
  None = 0,   // never locked
  Coins = 1,  // locked until bought once with unlockAmount coins
  Stars = 2,  // locked while the player holds fewer than unlockAmount stars
};

using LevelDataList = std::vector<std::unique_ptr<LevelData>>;

class PackInfo {
 public:
  std::string packId;
  std::string packName;
  std::string packDescription;
  PackUnlockType unlockType = PackUnlockType::None;
  std::int32_t unlockAmount = 0;
  std::vector<TextResourcePtr> levelFiles;

  PackInfo() = default;
  PackInfo(PackInfo&&) = default;
  PackInfo& operator=(PackInfo&&) = default;

  // Level i of the pack is element i; built by CreateLevelDatas on the first call.
  const LevelDataList& LevelDatas();
  // Builds a fresh list, one record per level file. Records of an earlier list stay alive as
  // long as the pack does, because the board and the game manager may still hold them.
  void CreateLevelDatas();

  std::size_t LevelCount() const { return levelFiles.size(); }

 private:
  std::optional<LevelDataList> levelDatas_;
  std::vector<LevelDataList> retiredLevelDatas_;
};

}  // namespace quorrel
