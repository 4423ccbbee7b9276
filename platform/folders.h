#pragma once
// The two folders a run uses: where the player's progress is kept and where the game's content is
// read from. The app decides them once at start (its options, else the environment) and hands
// them to whatever writes or reads there; no folder is held for the whole process.

#include <string>

#include "platform/files.h"
#include "platform/resources.h"

namespace quorrel {

struct Folders {
  std::string data;     // the persistent data folder (saves, preferences, the local store)
  std::string content;  // the game's content (game.json, levels, pictures, sounds)

  // The environment's choice of each (files::DataFolder, resources::ContentFolder).
  static Folders FromEnvironment() { return {files::DataFolder(), resources::ContentFolder()}; }
};

}  // namespace quorrel
