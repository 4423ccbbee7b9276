#pragma once
// The game's own content settings, read from content/game.json by one loader: the catalogue of
// bundles and packs with their level files, the game manager's reward and ad settings, the
// currencies, the sounds and the save file's scrambling key. The whole document is kept too, so
// later parts of the scene read their own settings from the same file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/currency_manager.h"
#include "framework/sound_manager.h"
#include "game/game_manager.h"
#include "platform/json.h"
#include "platform/result.h"

namespace quorrel {

struct GameContent {
  GameManagerSettings game;
  std::vector<CurrencyInfo> currencies;
  std::vector<SoundInfo> sounds;
  std::int32_t saveScrambleKey = 729;
  HttpSettings http;  // the "http" section: time-outs and the body cap of web requests
  JsonNode document;
};

// game.json and the levels index hold settings and file lists; anything near this is not ours.
inline constexpr std::size_t kMaxGameContentBytes = std::size_t{4} << 20;

// Parses the text of game.json. Every path in it (pack folders, level files, sound clips, the
// levels index) must stay inside the content folder: an absolute path or a ".." part is refused.
// `readText` reads other content files by their path relative to the content folder (the levels
// index); it is the content folder's reader when not given. The level files are read from
// `contentFolder` (empty: the environment's choice, resources::ContentFolder).
using ContentReader = std::function<Result<std::string>(const std::string& relativePath)>;
Result<GameContent> ParseGameContent(std::string_view text, const ContentReader& readText = {},
                                     const std::string& contentFolder = {});
// Reads and parses `relativePath` under `contentFolder`.
Result<GameContent> LoadGameContent(const std::string& contentFolder,
                                    const std::string& relativePath = "game.json");

}  // namespace quorrel
