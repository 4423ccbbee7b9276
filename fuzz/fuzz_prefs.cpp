// A preferences file as the store reads it at start, then one change written and read back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/files.h"
#include "platform/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const std::string path = fuzz::ScratchFolder() + "/prefs.json";
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  {
    auto prefs = MakeFilePrefs(path);
    const int hints = prefs->GetInt("TotalHints");
    // Adding one to the largest int would overflow, so that value becomes 0; 41 becomes 42.
    prefs->SetInt("TotalHints", hints == 2147483647 ? 0 : hints + 1);
    prefs->SetString("DeviceId", "fuzz");
    if (!prefs->Flush()) fuzz::Broken("the store could not write its folder");
  }
  // A second store opened on the same path has to get the value from the file, not from the first
  // one's memory.
  if (MakeFilePrefs(path)->GetString("DeviceId") != "fuzz")
    fuzz::Broken("a written store reads back changed");
  // Cleared after each input, so files set aside do not pile up in the shared scratch folder.
  for (const std::string& kept : files::KeptAside(path, "corrupt")) files::Remove(kept);
  return 0;
}
