#pragma once
// Reading a level file named on the command line into a LevelData, as the game would see it.

#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel::tools {

// The level in `path`, or none with `error` set when the file cannot be read.
inline std::unique_ptr<LevelData> ReadLevelFile(const std::string& path, std::string& error) {
  Result<std::string> text = files::ReadText(path);
  if (!text) {
    error = text.error();
    return nullptr;
  }
  return std::make_unique<LevelData>(MakeTextResource(path, std::move(text).value()), "file", 0);
}

// The files that sit beside the levels in a level folder, named by what they are, or empty for
// anything else. `check DIR/*.json` (and solve, render) meet them; they are no levels, and no
// broken ones either.
inline std::string KnownOtherFile(LevelData& level) {
  static const JsonKeep namesOnly;
  static const JsonKeep tellingMembers{
      {{"tool"}, {"files", &namesOnly}, {"packs", &namesOnly}, {"bundles", &namesOnly}}};
  const JsonNode root = ParseJson(level.LevelFileText(), tellingMembers).ValueOr({});
  if (!root.IsObject() || root.HasMember("polygons") || root.HasMember("grid_size")) return "";
  if (root["tool"].AsText() == "quorrel-levels generate" && root["files"].IsArray())
    return "the generator's manifest";
  if (root["packs"].IsArray()) return "the index of packs";
  if (root["bundles"].IsArray()) return "the game's catalogue (check-content DIR checks it)";
  return "";
}

}  // namespace quorrel::tools
