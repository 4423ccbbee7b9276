#include "puzzle/level_save_data.h"

#include <algorithm>
#include <cmath>

#include "puzzle/level_data.h"

namespace quorrel {

LevelSaveData::LevelSaveData(LevelData& levelData) : timestamp(levelData.Timestamp()) {}

LevelSaveData::LevelSaveData(const JsonNode& saveData) {
  LoadSave(saveData);
}

bool LevelSaveData::AddHintDisplayed(std::int32_t index) {
  if (IsHintDisplayed(index)) return false;
  hintsDisplayed.push_back(index);
  return true;
}

bool LevelSaveData::IsHintDisplayed(std::int32_t index) const {
  return std::find(hintsDisplayed.begin(), hintsDisplayed.end(), index) != hintsDisplayed.end();
}

JsonMap LevelSaveData::Save() const {
  JsonList placed;
  placed.reserve(placedPositions.size());
  for (const auto& [index, position] : placedPositions) {
    placed.emplace_back(JsonMap{{"index", index}, {"x", position.x}, {"y", position.y}});
  }
  JsonList hints(hintsDisplayed.begin(), hintsDisplayed.end());
  return JsonMap{{"timestamp", timestamp},
                 {"placed_positions", std::move(placed)},
                 {"hints_displayed", std::move(hints)}};
}

void LevelSaveData::LoadSave(const JsonNode& saveData) {
  timestamp = saveData["timestamp"].AsText();
  // The writer lists each index once; should a file list one twice, the later entry wins, the
  // same way a later drop of a piece replaces its earlier position.
  // Pieces snap to whole cells: a fraction was never written by the game, and a number past the
  // float range lies on no board. Neither may reach the next write.
  const auto isCell = [](float value) {
    return std::isfinite(value) && std::floor(value) == value;
  };
  for (const JsonNode& entry : saveData["placed_positions"].Elements()) {
    const Vector2 position(entry["x"].AsFloat(), entry["y"].AsFloat());
    if (!isCell(position.x) || !isCell(position.y)) {
      ++refusedEntries;
      continue;
    }
    placedPositions[entry["index"].AsInt()] = position;
  }
  for (const JsonNode& hint : saveData["hints_displayed"].Elements())
    AddHintDisplayed(hint.AsInt());
}

}  // namespace quorrel
