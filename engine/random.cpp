/*
 * Turns 32-bit draws into bounded values; a float takes exactly one draw, while an integer range
 * may take several.
 */
#include "engine/random.h"

namespace quorrel {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw = 0;
  // With span 10 the limit is 4294967290, so the top six draws are discarded and each remainder
  // has equally many sources.
  do {
    draw = NextUInt32();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::Value() { return static_cast<float>(NextUInt32()) / 4294967295.0f; }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace quorrel
