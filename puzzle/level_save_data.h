#pragma once
// The saved state of a level in progress: which pieces lie on the board and where, and which
// hints have been shown. The timestamp ties the record to one version of the level file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/json_value.h"
#include "platform/math.h"

namespace quorrel {

class LevelData;

class LevelSaveData {
 public:
  std::string timestamp;
  // Piece index -> grid position of the piece's lower-left corner.
  std::map<std::int32_t, Vector2> placedPositions;
  // Indexes of the pieces whose hint was shown, in the order they were shown, each once.
  std::vector<std::int32_t> hintsDisplayed;
  // Saved entries refused while reading: a coordinate that is no whole number of cells or lies
  // beyond any board. Reported with the entries dropped when the level starts.
  std::size_t refusedEntries = 0;

  // A fresh record for the level (parses the level file if that has not been done yet).
  explicit LevelSaveData(LevelData& levelData);
  // A record read back from its saved form.
  explicit LevelSaveData(const JsonNode& saveData);

  // Adds a hint index unless it is already there; false when it was.
  bool AddHintDisplayed(std::int32_t index);
  bool IsHintDisplayed(std::int32_t index) const;

  JsonMap Save() const;
  void LoadSave(const JsonNode& saveData);
};

}  // namespace quorrel
