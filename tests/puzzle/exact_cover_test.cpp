#include "puzzle/exact_cover.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace quorrel::solver {
namespace {

// Every cover the engine lists, each shut out once found, on budgets of `budget` at a time.
std::set<std::vector<int>> Covers(const CoverProblem& problem, std::uint64_t budget) {
  std::set<std::vector<int>> covers;
  const auto engine = MakeSatCoverEngine(problem);
  for (int calls = 0; calls < 100000; ++calls) {
    const CoverEngine::Step step = engine->Next(budget);
    if (step == CoverEngine::Step::kNoMore) return covers;
    if (step == CoverEngine::Step::kFound) {
      EXPECT_TRUE(covers.insert(engine->Chosen()).second) << "a cover found twice";
      engine->ExcludeChosen();
    }
  }
  ADD_FAILURE() << "no end";
  return covers;
}

CoverProblem Problem(int items, std::vector<int> groupPieces,
                     const std::vector<std::pair<int, std::vector<int>>>& options) {
  CoverProblem problem;
  problem.items = items;
  problem.groupPieces = std::move(groupPieces);
  for (const auto& [group, covered] : options) problem.AddOption(group, covered);
  return problem;
}

TEST(SatCoverEngine, ListsEveryCoverOnceWhateverTheBudget) {
  struct Case {
    const char* name;
    CoverProblem problem;
    std::set<std::vector<int>> covers;
  };
  const Case cases[] = {
      {"a domino and a cell, either way round",
       Problem(3, {1, 1}, {{0, {0, 1}}, {0, {1, 2}}, {1, {0}}, {1, {1}}, {1, {2}}}),
       {{0, 4}, {1, 2}}},
      // Three of one group on three items: the counter lets all three in, and only so.
      {"a group of three", Problem(3, {3}, {{0, {0}}, {0, {1}}, {0, {2}}}), {{0, 1, 2}}},
      // A group of one with two options covering everything: the counter lets one in.
      {"one piece, two places that overlap",
       Problem(2, {1, 1}, {{0, {0, 1}}, {0, {0}}, {0, {1}}, {1, {1}}, {1, {0}}}),
       {{1, 3}, {2, 4}}},
      // Sequential counters, not pairs, past five options of a group.
      {"one piece among seven places, six cells of another",
       Problem(7, {1, 6},
               {{0, {0}},
                {0, {1}},
                {0, {2}},
                {0, {3}},
                {0, {4}},
                {0, {5}},
                {0, {6}},
                {1, {0}},
                {1, {1}},
                {1, {2}},
                {1, {3}},
                {1, {4}},
                {1, {5}},
                {1, {6}}}),
       {{0, 8, 9, 10, 11, 12, 13},
        {1, 7, 9, 10, 11, 12, 13},
        {2, 7, 8, 10, 11, 12, 13},
        {3, 7, 8, 9, 11, 12, 13},
        {4, 7, 8, 9, 10, 12, 13},
        {5, 7, 8, 9, 10, 11, 13},
        {6, 7, 8, 9, 10, 11, 12}}},
      {"an item no option covers", Problem(2, {1}, {{0, {0}}}), {}},
      {"a group with no option", Problem(1, {1, 1}, {{0, {0}}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Covers(c.problem, 1000000), c.covers);
    EXPECT_EQ(Covers(c.problem, 1), c.covers) << "paused and resumed at every step";
  }
}

}  // namespace
}  // namespace quorrel::solver
