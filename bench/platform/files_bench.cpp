// Cost of one durable save (temp file, fsync, rename, folder fsync) for a save-file-sized text.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace quorrel {
namespace {

void BM_WriteText(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "quorrel-bench-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::string path = files::JoinPath(folder, "save.txt");
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  // Every pass writes the same path, so after the first one each save replaces an existing file.
  for (auto _ : state) {
    if (!files::WriteText(path, text)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // With an error code, a failed removal does not throw.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
// Sizes in bytes: 4 << 10 is 4096, 256 << 10 is 262144.
BENCHMARK(BM_WriteText)->Arg(4 << 10)->Arg(256 << 10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorrel
