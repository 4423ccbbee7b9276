// An automation script (--script) as the game reads it before the first frame.
#include "app/script.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const ScriptParseResult parsed = ParseScript(fuzz::Text(data, size));
  double previous = 0;
  for (const ScriptCommand& command : parsed.commands) {
    if (!(command.time >= previous)) fuzz::Broken("script times go backwards");
    previous = command.time;
  }
  return 0;
}
