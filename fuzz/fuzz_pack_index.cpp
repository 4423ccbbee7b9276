// levels/packs.json, the levels index that game.json's packs without "files" take their level
// files from. Whatever the index says, an accepted catalogue has level files for every pack.
#include "fuzz/fuzz_target.h"
#include "game/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const std::string index(fuzz::Text(data, size));
  const ContentReader reader = [&index](const std::string& path) -> Result<std::string> {
    if (path != "levels/packs.json") return Error{"no such file"};
    return index;
  };
  constexpr const char* kGameJson =
      R"({"bundles":[{"name":"B","packs":[)"
      R"({"id":"b1_p1","name":"One","unlock_type":"none","unlock_amount":0},)"
      R"({"id":"b1_p2","name":"Two","unlock_type":"coins","unlock_amount":5}]}]})";
  const Result<GameContent> result = ParseGameContent(kGameJson, reader);
  if (!result.ok()) return 0;
  for (const BundleInfo& bundle : result.value().game.bundleInfos) {
    for (const PackInfo& pack : bundle.packInfos) {
      if (pack.levelFiles.empty()) fuzz::Broken("a pack without level files was accepted");
    }
  }
  return 0;
}
