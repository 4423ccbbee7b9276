#pragma once
// The solver's memory of dead ends. Two ways of filling part of a board can cover the very same
// samples with the same pieces left over (a block of two bars, say, filled by either of two
// pairs of pieces of the same size); what can still follow depends on nothing else, so a state
// from which the search found no fill at all needs no second look. States are known by two
// independent 64-bit keys, each the exclusive or of one random key per covered sample and one
// per (shape, pieces left), so a placement changes them in a step and two states share both
// keys by chance about once in 2^128. The table is of fixed size: a newer dead end replaces an
// older one in its slot, and a forgotten one only costs the search a second look.

#include <cstdint>
#include <vector>

namespace quorrel::solver {

struct StateKey {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  bool operator==(const StateKey&) const = default;
  void Toggle(StateKey k) {
    a ^= k.a;
    b ^= k.b;
  }
};

class DeadEnds {
 public:
  static constexpr std::size_t kSlots = std::size_t{1} << 18;

  explicit DeadEnds(std::size_t samples) : sampleKeys_(samples) {
    for (std::size_t i = 0; i < samples; ++i) sampleKeys_[i] = KeyOf(2 * i, 2 * i + 1);
    slots_.resize(kSlots);
  }

  StateKey Sample(std::size_t index) const { return sampleKeys_[index]; }
  // The key of `left` pieces of shape s still to place.
  static StateKey Left(std::size_t shape, int left) {
    const std::uint64_t n = (std::uint64_t{shape} << 20 | static_cast<std::uint32_t>(left)) << 1;
    return KeyOf(n | std::uint64_t{1} << 62, n | std::uint64_t{1} << 62 | 1);
  }

  bool Known(StateKey key) const { return slots_[key.a & (kSlots - 1)] == Entry{key, true}; }
  void Add(StateKey key) { slots_[key.a & (kSlots - 1)] = Entry{key, true}; }

 private:
  struct Entry {
    StateKey key;
    bool used = false;
    bool operator==(const Entry&) const = default;
  };

  static std::uint64_t Mix(std::uint64_t x) {  // splitmix64's finaliser
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
  static StateKey KeyOf(std::uint64_t a, std::uint64_t b) {
    return {Mix(a), Mix(b ^ 0x5DEECE66Dull)};
  }

  std::vector<StateKey> sampleKeys_;
  std::vector<Entry> slots_;
};

}  // namespace quorrel::solver
