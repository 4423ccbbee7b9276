/*
 * Turns an exact cover problem into clauses and lets CaDiCaL search for covers. Option o becomes
 * variable o + 1, and the constructor states all the rules once: each item covered exactly once,
 * each group used at least once and at most as often as it has pieces. Next then runs the solver
 * for a bounded number of conflicts and copies a found cover into chosen_. To reach a different
 * cover, call ExcludeChosen before the next Next.
 */
#include <algorithm>
#include <cadical.hpp>
#include <climits>

#include "puzzle/exact_cover.h"

namespace quorrel::solver {

// The end of this option's items is where the next option's begin, so option o owns optionStart[o]
// up to optionStart[o + 1].
void CoverProblem::AddOption(int group, const std::vector<int>& covered) {
  optionGroup.push_back(group);
  optionItems.insert(optionItems.end(), covered.begin(), covered.end());
  optionStart.push_back(optionItems.size());
}

namespace {

// Counts the clauses the solver learns, one a conflict: the engine's measure of effort.
class ConflictCounter : public CaDiCaL::Learner {
 public:
  // False declines the clause, so its literals are not passed to learn.
  bool learning(int) override {
    ++count;
    return false;
  }
  void learn(int) override {}
  std::uint64_t count = 0;
};

class SatCoverEngine : public CoverEngine {
 public:
  explicit SatCoverEngine(const CoverProblem& problem)
      : options_(static_cast<int>(problem.Options())) {
    // Helper variables of AtMost start above the options, so this must precede the first AtMost.
    next_ = options_ + 1;
    solver_.set("quiet", 1);
    solver_.connect_learner(&conflicts_);
    std::vector<std::vector<int>> covering(static_cast<std::size_t>(problem.items));
    std::vector<std::vector<int>> ofGroup(problem.groupPieces.size());
    for (std::size_t o = 0; o < problem.Options(); ++o) {
      const int literal = static_cast<int>(o) + 1;
      for (std::size_t i = problem.optionStart[o]; i < problem.optionStart[o + 1]; ++i)
        covering[static_cast<std::size_t>(problem.optionItems[i])].push_back(literal);
      ofGroup[static_cast<std::size_t>(problem.optionGroup[o])].push_back(literal);
    }
    for (const std::vector<int>& literals : covering) {
      // An item no option covers gives an empty clause, which makes the whole problem unsolvable.
      Clause(literals);
      AtMost(literals, 1);
    }
    for (std::size_t g = 0; g < ofGroup.size(); ++g) {
      Clause(ofGroup[g]);
      AtMost(ofGroup[g], problem.groupPieces[g]);
    }
  }

  Step Next(std::uint64_t budget) override {
    if (noMore_) return Step::kNoMore;
    solver_.limit("conflicts", static_cast<int>(std::min<std::uint64_t>(budget, INT_MAX)));
    ++conflicts_.count;  // a call costs at least one
    const int status = solver_.solve();
    if (status == 0) return Step::kPaused;
    // 20 means unsatisfiable. Clauses are only ever added, so that answer is final.
    if (status == 20) {
      noMore_ = true;
      return Step::kNoMore;
    }
    chosen_.clear();
    for (int v = 1; v <= options_; ++v) {
      if (solver_.val(v) > 0) chosen_.push_back(v - 1);
    }
    return Step::kFound;
  }

  const std::vector<int>& Chosen() const override { return chosen_; }

  // Forbids this set as a whole: options 0 and 4 give the clause -1 -5.
  void ExcludeChosen() override {
    for (const int o : chosen_) solver_.add(-(o + 1));
    solver_.add(0);
  }

  std::uint64_t Effort() const override { return conflicts_.count; }

 private:
  void Clause(const std::vector<int>& literals) {
    for (const int l : literals) solver_.add(l);
    solver_.add(0);
  }
  void Clause(std::initializer_list<int> literals) {
    for (const int l : literals) solver_.add(l);
    solver_.add(0);
  }

  // At most k of the literals true. Pairs for a few; else Sinz's sequential counter, whose
  // s[i][j] says that at least j + 1 of the first i + 1 literals are true.
  void AtMost(const std::vector<int>& x, int k) {
    const int n = static_cast<int>(x.size());
    if (k >= n) return;
    if (k == 0) {
      for (const int l : x) Clause({-l});
      return;
    }
    // Five literals take 10 pairs against the counter's 11 clauses; six would take 15 against 14.
    if (k == 1 && n <= 5) {
      for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
          Clause({-x[static_cast<std::size_t>(a)], -x[static_cast<std::size_t>(b)]});
      return;
    }
    const int base = next_;
    // The last literal needs no row of its own: n = 6, k = 2 takes 10 variables.
    next_ += (n - 1) * k;
    const auto s = [&](int i, int j) { return base + i * k + j; };
    const auto at = [&](int i) { return x[static_cast<std::size_t>(i)]; };
    Clause({-at(0), s(0, 0)});
    for (int j = 1; j < k; ++j) Clause({-s(0, j)});
    for (int i = 1; i < n - 1; ++i) {
      Clause({-at(i), s(i, 0)});
      Clause({-s(i - 1, 0), s(i, 0)});
      for (int j = 1; j < k; ++j) {
        Clause({-at(i), -s(i - 1, j - 1), s(i, j)});
        Clause({-s(i - 1, j), s(i, j)});
      }
      // Literal i is refused once k earlier ones are true.
      Clause({-at(i), -s(i - 1, k - 1)});
    }
    Clause({-at(n - 1), -s(n - 2, k - 1)});
  }

  CaDiCaL::Solver solver_;
  ConflictCounter conflicts_;
  int options_;
  int next_ = 1;  // the next free variable
  bool noMore_ = false;
  std::vector<int> chosen_;
};

}  // namespace

std::unique_ptr<CoverEngine> MakeSatCoverEngine(const CoverProblem& problem) {
  return std::make_unique<SatCoverEngine>(problem);
}

}  // namespace quorrel::solver
