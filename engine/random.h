#pragma once
// The engine's seedable random source. The mapping to ranges is our own, so one seed gives the
// same numbers with every standard library.

#include <cstdint>
#include <random>

namespace quorrel {

class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u) : engine_(seed) {}
  void InitState(std::uint64_t seed) { engine_.seed(seed); }

  std::uint32_t NextUInt32() { return static_cast<std::uint32_t>(engine_()); }
  // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  float Value();  // [0, 1]

 private:
  std::mt19937 engine_;
};

}  // namespace quorrel
