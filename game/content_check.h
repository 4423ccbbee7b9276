#pragma once
// The whole of a content folder checked at once: game.json, the levels index, every level a pack
// lists, every picture and sound the settings name. `quorrel-levels check-content` prints what it
// finds; the game runs the quick part (files that are missing) at start and logs one warning per
// broken entry.

#include <string>
#include <vector>

#include "platform/result.h"

namespace quorrel {

struct ContentProblem {
  std::string file;    // relative to the content folder ("game.json", "levels/p/p_3.json")
  std::string member;  // where in that file ("bundles[0].packs[2].files[4]"); may be empty
  std::string text;    // what is wrong

  // "game.json: bundles[0].packs[2]: pack "p" has no level files".
  std::string ToString() const;
};

struct ContentCheckOptions {
  // Parse and check every listed level (the tool); without it only their presence is looked at
  // (the game's start-up, which checks a level when its pack's list is shown).
  bool checkLevels = true;
};

struct ContentCheckReport {
  std::vector<ContentProblem> problems;
  int levelsListed = 0;
  int levelsChecked = 0;
};

// `folder` is the content folder (holding game.json). What the check found, or why game.json
// cannot be read at all (nothing else is then checked).
Result<ContentCheckReport> CheckContentFolder(const std::string& folder,
                                              const ContentCheckOptions& options = {});

// The members game.json may hold at its top level and in its bundles and packs; anything else is
// most likely a misspelling, named with the nearest known word.
const std::vector<std::string>& KnownGameContentMembers();

}  // namespace quorrel
