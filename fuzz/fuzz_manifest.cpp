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
  // Mode "wb" empties the file first, so no tail of a longer earlier input is left behind, and
  // closing it flushes the bytes before ReadManifest opens the same path.
  if (FILE* file = std::fopen((folder + "/manifest.json").c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  const Result<std::vector<tools::ManifestEntry>> entries = tools::ReadManifest(folder);
  if (!entries && entries.error().empty()) fuzz::Broken("a refused manifest has no error");
  return 0;
}
