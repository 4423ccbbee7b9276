// A save file: unscrambled and parsed, its level states read, and what they write read back the
// same.
#include "framework/encrypt_decrypt.h"
#include "framework/save_file.h"
#include "fuzz/fuzz_target.h"
#include "platform/json_value.h"
#include "puzzle/level_save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  // A refused text is replaced by a default node, so the lookups below need no separate path for
  // it.
  const JsonNode save =
      ParseSaveText(std::string(fuzz::Text(data, size)), kDefaultSaveKey).ValueOr(JsonNode());
  for (const JsonNode& entry : save["game"]["level_save_datas"].Elements()) {
    const LevelSaveData state(entry["data"]);
    const Result<JsonNode> written = ParseJson(ConvertToJsonString(state.Save()));
    if (!written.ok()) fuzz::Broken("a level state writes what cannot be read");
    const LevelSaveData again(written.value());
    // The comparison is with the state as first read, not with the input: reading may drop or
    // normalise what the file held, but a second trip through the writer must change nothing in
    // these three members.
    if (again.timestamp != state.timestamp || again.placedPositions != state.placedPositions ||
        again.hintsDisplayed != state.hintsDisplayed) {
      fuzz::Broken("a level state reads back changed");
    }
  }
  return 0;
}
