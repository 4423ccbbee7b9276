#pragma once
// The generator's random source: the same numbers on every machine for a given seed. The
// standard distributions differ between standard libraries, so the uniform mapping is our own.

#include <cstdint>
#include <random>

namespace quorrel {

class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed, std::uint32_t stream = 0);

  // A whole number drawn uniformly from [min, max); min when the range is empty.
  int Range(int min, int max);

 private:
  std::mt19937 engine_;
};

}  // namespace quorrel
