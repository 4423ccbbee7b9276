// content/game.json as the game reads it at start.
#include "fuzz/fuzz_target.h"
#include "game/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  // The levels index, when a pack asks for it, is a fixed small one.
  const ContentReader index = [](const std::string& path) -> Result<std::string> {
    if (path != "levels/packs.json") return Error{"no such file"};
    return std::string(R"({"packs":[{"id":"p","folder":"levels/p","files":["a.json","b.json"]}]})");
  };
  (void)ParseGameContent(fuzz::Text(data, size), index);  // refusals are answers too
  return 0;
}
