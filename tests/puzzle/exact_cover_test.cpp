#include "puzzle/exact_cover.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quorrel::solver {
namespace {

using MakeEngine = std::unique_ptr<CoverEngine> (*)(const CoverProblem&);

// Every cover the engine lists, each shut out once found, on budgets of `budget` at a time.
std::set<std::vector<int>> Covers(MakeEngine make, const CoverProblem& problem,
                                  std::uint64_t budget) {
  std::set<std::vector<int>> covers;
  const auto engine = make(problem);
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

TEST(CoverEngines, ListEveryCoverOnceWhateverTheBudget) {
  struct Case {
    const char* name;
    CoverProblem problem;
    std::set<std::vector<int>> covers;
    // What the SAT engine lists besides: covers in which a group takes fewer than its pieces.
    std::set<std::vector<int>> short_ = {};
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
      // Two identical pieces on four cells in a row, or one of them beside a domino: the pair's
      // placements are listed once, never as the two pieces changing places.
      {"two of a kind and a domino",
       Problem(4, {2, 1},
               {{0, {0}}, {0, {1}}, {0, {2}}, {0, {3}}, {1, {0, 1}}, {1, {1, 2}}, {1, {2, 3}}}),
       {{2, 3, 4}, {0, 3, 5}, {0, 1, 6}},
       {}},
      {"two of a kind where only one fits",
       Problem(3, {2, 1}, {{0, {0}}, {0, {2}}, {1, {1, 2}}, {1, {0, 1}}}),
       {},
       {{0, 2}, {1, 3}}},
      {"fewer options than pieces", Problem(2, {3}, {{0, {0}}, {0, {1}}}), {}, {{0, 1}}},
      {"nothing to cover", Problem(0, {}, {}), {{}}},
  };
  const std::pair<const char*, MakeEngine> engines[] = {{"SAT", MakeSatCoverEngine},
                                                        {"dancing links", MakeDancingLinksEngine}};
  for (const Case& c : cases) {
    for (const auto& [engineName, make] : engines) {
      SCOPED_TRACE(std::string(c.name) + ", " + engineName);
      std::set<std::vector<int>> expected = c.covers;
      if (make == MakeSatCoverEngine) expected.insert(c.short_.begin(), c.short_.end());
      EXPECT_EQ(Covers(make, c.problem, 1000000), expected);
      EXPECT_EQ(Covers(make, c.problem, 1), expected) << "paused and resumed at every step";
    }
  }
}

// A long row of identical cells, as in a level of 65,536 unit squares: one cover, found without
// recursion however deep, and listed once.
TEST(DancingLinksEngine, ListsTheOneCoverOfManyIdenticalPieces) {
  constexpr int kCells = 70000;
  CoverProblem problem;
  problem.items = kCells;
  problem.groupPieces = {kCells};
  for (int i = 0; i < kCells; ++i) problem.AddOption(0, {i});
  const auto engine = MakeDancingLinksEngine(problem);
  ASSERT_EQ(engine->Next(~std::uint64_t{0}), CoverEngine::Step::kFound);
  EXPECT_EQ(engine->Chosen().size(), static_cast<std::size_t>(kCells));
  engine->ExcludeChosen();
  EXPECT_EQ(engine->Next(~std::uint64_t{0}), CoverEngine::Step::kNoMore);
}

}  // namespace
}  // namespace quorrel::solver
