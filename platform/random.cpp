/*
 * Draws repeatable numbers from one engine: InitState restarts its sequence, and the range and
 * unit-interval draws all take from it, so the order of calls decides each result.
 */
#include "platform/random.h"

namespace quorrel {

void Random::InitState(std::uint64_t seed, std::uint32_t stream) {
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         stream};
  engine_.seed(sequence);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, so the sequence does not move.
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely: only whole multiples of span are accepted.
  const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;
  // For a span of 3 the limit is 4294967295, so just that one draw is thrown away.
  std::uint64_t draw = NextUInt32();
  while (draw >= limit) draw = NextUInt32();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
  return static_cast<float>(NextUInt32()) / 4294967295.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace quorrel
