// An automation script (--script) as the game reads it before the first frame.
#include "app/script.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const Result<std::vector<ScriptCommand>> parsed = ParseScript(fuzz::Text(data, size));
  if (!parsed) return 0;
  double previous = 0;
  for (const ScriptCommand& command : parsed.value()) {
    if (!(command.time >= previous)) fuzz::Broken("script times go backwards");
    previous = command.time;
  }
  return 0;
}
