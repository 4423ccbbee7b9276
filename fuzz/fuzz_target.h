#pragma once
// What every fuzz target defines: one input in, any fault shows as a crash. Built with Clang and
// -fsanitize=fuzzer it is a libFuzzer target; otherwise replay_main.cpp runs it once for every
// file of its corpus, so every build re-checks every input that ever mattered.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

}  // namespace quorrel::fuzz
