// A generator manifest (DIR/manifest.json) as `generate --remake` reads it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "tools/generate_manifest.h"

namespace {

// One folder per process ($TMPDIR; run-fuzz points it at memory where it can), removed at exit.
struct Scratch {
  std::string path = (std::filesystem::temp_directory_path() / "quorrel-fuzz-XXXXXX").string();
  Scratch() {
    if (mkdtemp(path.data()) == nullptr) std::abort();
  }
  ~Scratch() { std::filesystem::remove_all(path); }
};

const std::string& Folder() {
  static const Scratch scratch;
  return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorrel;
  const std::string& folder = Folder();
  if (FILE* file = std::fopen((folder + "/manifest.json").c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  std::vector<tools::ManifestEntry> entries;
  std::string error;
  tools::ReadManifest(folder, entries, &error);
  return 0;
}
