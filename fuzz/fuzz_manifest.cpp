// A generator manifest (DIR/manifest.json) as `generate --remake` reads it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "tools/generate_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const std::string& folder = fuzz::ScratchFolder();
  // Each input overwrites the previous manifest, since the folder is shared by the whole process.
  if (FILE* file = std::fopen((folder + "/manifest.json").c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  std::vector<tools::ManifestEntry> entries;
  std::string error;
  // The result is ignored because refusing a malformed manifest is a valid outcome; only a crash
  // counts as a failure.
  tools::ReadManifest(folder, entries, &error);
  return 0;
}
