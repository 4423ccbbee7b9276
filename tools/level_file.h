#pragma once
// Reading a level file named on the command line into a LevelData, as the game would see it.

#include <memory>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"

namespace quorrel::tools {

// The level in `path`, or none with `error` set when the file cannot be read.
inline std::unique_ptr<LevelData> ReadLevelFile(const std::string& path, std::string& error) {
  std::optional<std::string> text = files::ReadText(path, &error);
  if (!text.has_value()) {
    if (error.empty()) error = "cannot be read";
    return nullptr;
  }
  return std::make_unique<LevelData>(MakeTextResource(path, std::move(*text)), "file", 0);
}

}  // namespace quorrel::tools
