#pragma once
// Exact cover, the form the solver hands a level to its other engines in: items (the board's
// samples) each to be covered exactly once by the options chosen (placements), each group (a
// shape) taking as many options as it has pieces. An engine lists the covers one by one, each
// different from those found before, and works on a budget so that its caller can interleave it
// with other work and get the same answers whatever the machine's speed. An engine may also list
// covers in which a group takes fewer (but at least one); the caller refuses those.

#include <cstdint>
#include <memory>
#include <vector>

namespace quorrel::solver {

struct CoverProblem {
  int items = 0;
  std::vector<int> groupPieces;  // how many options each group may take; at least one is taken
  std::vector<int> optionGroup;  // each option's group
  // Option o covers optionItems[optionStart[o]] up to optionItems[optionStart[o + 1]].
  std::vector<std::size_t> optionStart{0};
  std::vector<int> optionItems;

  std::size_t Options() const { return optionGroup.size(); }
  void AddOption(int group, const std::vector<int>& covered);
};

class CoverEngine {
 public:
  enum class Step { kFound, kNoMore, kPaused };

  virtual ~CoverEngine() = default;
  // Looks for a cover unlike those excluded so far, spending at most `budget` more effort (the
  // engine's own measure, deterministic for the same problem); kPaused leaves it to be resumed.
  virtual Step Next(std::uint64_t budget) = 0;
  // The options of the cover the last kFound gave, rising.
  virtual const std::vector<int>& Chosen() const = 0;
  // No later cover is that one again.
  virtual void ExcludeChosen() = 0;
  virtual std::uint64_t Effort() const = 0;
};

// A SAT solver's engine: each option a variable, each item and each group a cardinality
// constraint in sequential counters, and every cover found shut out by a clause of its own.
// Its effort is its conflicts.
std::unique_ptr<CoverEngine> MakeSatCoverEngine(const CoverProblem& problem);

// Dancing links: a depth-first search that branches on the item or group with the fewest live
// options, a group of several pieces taking or dropping its first live option so that identical
// pieces are never permuted. It lists exactly the covers in which every group takes as many
// options as it has pieces. Its effort is the links it updates and the columns it weighs.
std::unique_ptr<CoverEngine> MakeDancingLinksEngine(const CoverProblem& problem);

}  // namespace quorrel::solver
