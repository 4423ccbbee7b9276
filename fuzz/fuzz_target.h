#pragma once
// What every fuzz target defines: one input in, any fault shows as a crash. Built with Clang and
// -fsanitize=fuzzer it is a libFuzzer target; otherwise replay_main.cpp runs it once for every
// file of its corpus, so every build re-checks every input that ever mattered.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace quorrel::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property of our own code that an input broke: stop as a crash would, saying which.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

// One scratch folder per process for targets that read files ($TMPDIR; run-fuzz points it at
// memory where it can), removed at exit.
inline const std::string& ScratchFolder() {
  struct Scratch {
    std::string path = (std::filesystem::temp_directory_path() / "quorrel-fuzz-XXXXXX").string();
    Scratch() {
      if (mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~Scratch() { std::filesystem::remove_all(path); }
  };
  static const Scratch scratch;
  return scratch.path;
}

}  // namespace quorrel::fuzz
