#pragma once
// The solver's memory of dead ends. Two ways of filling part of a board can cover the very same
// samples with the same pieces left over (a block of two bars, say, filled by either of two
// pairs of pieces of the same size); what can still follow depends on nothing else, so a state
// from which the search found no fill at all needs no second look. States are known by two
// independent 64-bit keys, each the exclusive or of one random key per covered sample and one
// per (shape, pieces left), so a placement changes them in a step and two states share both
// keys by chance about once in 2^128. A newer dead end replaces an older one in its slot, and a
// forgotten one only costs the search a second look. The table starts small (clearing 4 MB for
// each small level made generation a quarter slower) and doubles as dead ends outnumber its
// slots, up to a bound: a long search on a small table forgets most of what it found (on 12 x 12
// boards of 20 polyominoes, 16 times the slots of a fixed 4 MB table saved two thirds of the
// nodes).

#include <cstdint>
#include <utility>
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
  static constexpr std::size_t kFirstSlots = std::size_t{1} << 12;
  static constexpr std::size_t kMostSlots = std::size_t{1} << 22;  // 64 MB

  explicit DeadEnds(std::size_t samples) : sampleKeys_(samples) {
    for (std::size_t i = 0; i < samples; ++i) sampleKeys_[i] = KeyOf(2 * i, 2 * i + 1);
    slots_.resize(kFirstSlots);
  }

  StateKey Sample(std::size_t index) const { return sampleKeys_[index]; }
  // The key of `left` pieces of shape s still to place.
  static StateKey Left(std::size_t shape, int left) {
    const std::uint64_t n = (std::uint64_t{shape} << 20 | static_cast<std::uint32_t>(left)) << 1;
    return KeyOf(n | std::uint64_t{1} << 62, n | std::uint64_t{1} << 62 | 1);
  }

  // An empty slot holds the key 0: that of the first state (nothing placed), which is never
  // looked up again, or of another state once in 2^128, which then goes unremembered.
  bool Known(StateKey key) const {
    return key != StateKey{} && slots_[key.a & (slots_.size() - 1)] == key;
  }
  void Add(StateKey key) {
    if (key == StateKey{}) return;
    if (++added_ > slots_.size() && slots_.size() < kMostSlots) Grow();
    slots_[key.a & (slots_.size() - 1)] = key;
  }

 private:
  void Grow() {
    std::vector<StateKey> larger(slots_.size() * 2);
    for (const StateKey& k : slots_) {
      if (k != StateKey{}) larger[k.a & (larger.size() - 1)] = k;
    }
    slots_ = std::move(larger);
    added_ = 0;
  }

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
  std::vector<StateKey> slots_;
  std::size_t added_ = 0;  // since the table last grew
};

}  // namespace quorrel::solver
