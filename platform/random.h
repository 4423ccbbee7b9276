#pragma once
// The one seedable random source of every layer (the engine's, the generator's). A seed and a
// stream name one sequence on every machine: the seeding goes through std::seed_seq, whose mixing
// the standard fixes, and the mapping to ranges is our own, because the standard distributions
// differ between standard libraries. The shipped levels are pinned to this mapping.

#include <cstdint>
#include <random>

namespace quorrel {

class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u, std::uint32_t stream = 0) { InitState(seed, stream); }
  void InitState(std::uint64_t seed, std::uint32_t stream = 0);

  std::uint32_t NextUInt32() { return static_cast<std::uint32_t>(engine_()); }
  // Whole number in [minInclusive, maxExclusive), every value equally likely; minInclusive when
  // the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value();  // [0, 1]

 private:
  std::mt19937 engine_;
};

}  // namespace quorrel
