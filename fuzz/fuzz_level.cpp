// A level file as the game and `check` read it.
#include "fuzz/fuzz_target.h"
#include "puzzle/level_check.h"
#include "puzzle/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  LevelData level(MakeTextResource("fuzz.json", std::string(fuzz::Text(data, size))), "fuzz", 0);
  level.ParseLevelFile();
  if (level.IsPlayable()) CheckLevel(level);
  return 0;
}
