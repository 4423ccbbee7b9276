// Exact cover by dancing links: every item and group is a circular list of the options still
// live on it, and a choice unlinks the options it rules out so that undoing it links them back in
// the reverse order. Each node branches on the item or group with the fewest ways left, so a
// sample that only one piece can still reach is filled at once and a dead end shows as an item
// with none. A group of several identical pieces is never permuted: it either takes its first
// live option or drops it, so each set of its options is met once. The search keeps its own
// stack, so a level of 65,536 pieces is as deep as it likes.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "puzzle/exact_cover.h"

namespace quorrel::solver {
namespace {

class DancingLinksEngine : public CoverEngine {
 public:
  explicit DancingLinksEngine(const CoverProblem& problem) {
    const int samples = problem.items;
    const int groups = static_cast<int>(problem.groupPieces.size());
    columns_ = samples + groups;
    const int root = columns_;
    const std::size_t nodes =
        static_cast<std::size_t>(columns_) + problem.optionItems.size() + problem.Options();
    nodes_.resize(nodes);
    length_.assign(static_cast<std::size_t>(columns_), 0);
    left_.assign(static_cast<std::size_t>(columns_), 1);
    next_.resize(static_cast<std::size_t>(columns_) + 1);
    previous_.resize(static_cast<std::size_t>(columns_) + 1);
    for (int c = 0; c <= columns_; ++c) {
      next_[At(c)] = c == columns_ ? 0 : c + 1;
      previous_[At(c)] = c == 0 ? root : c - 1;
    }
    if (columns_ == 0) next_[At(root)] = previous_[At(root)] = root;
    for (int c = 0; c < columns_; ++c) nodes_[At(c)] = {c, c, c, -1};
    for (int g = 0; g < groups; ++g)
      left_[At(samples + g)] = problem.groupPieces[static_cast<std::size_t>(g)];
    // Each option's nodes lie together: its samples, then its group.
    firstNode_.reserve(problem.Options() + 1);
    int node = columns_;
    for (std::size_t o = 0; o < problem.Options(); ++o) {
      firstNode_.push_back(node);
      const auto link = [&](int c) {
        Node& header = nodes_[At(c)];
        nodes_[At(node)] = {header.up, c, c, static_cast<int>(o)};
        nodes_[At(header.up)].down = node;
        header.up = node;
        ++length_[At(c)];
        ++node;
      };
      for (std::size_t i = problem.optionStart[o]; i < problem.optionStart[o + 1]; ++i)
        link(problem.optionItems[i]);
      link(samples + problem.optionGroup[o]);
    }
    firstNode_.push_back(node);
    groupsFrom_ = samples;
  }

  Step Next(std::uint64_t budget) override {
    if (done_) return Step::kNoMore;
    const std::uint64_t until =
        effort_ + std::max<std::uint64_t>(1, std::min(budget, ~std::uint64_t{0} - effort_));
    if (!started_) {
      started_ = true;
      if (Open()) return Found();
    }
    while (!frames_.empty()) {
      if (effort_ >= until) return Step::kPaused;
      if (!Advance()) continue;
      if (Open()) return Found();
    }
    done_ = true;
    return Step::kNoMore;
  }

  const std::vector<int>& Chosen() const override { return chosen_; }
  // The search moves on past every cover it lists and never comes back to one.
  void ExcludeChosen() override {}
  std::uint64_t Effort() const override { return effort_; }

 private:
  // A node of the search. On a sample: `node` runs down its list, the option there taken while
  // its subtree is searched. On a group: the first live option, taken (phase 1) and then dropped
  // (phase 2).
  struct Frame {
    int column;
    int node;
    int phase = 0;
  };

  static std::size_t At(int i) { return static_cast<std::size_t>(i); }
  bool IsGroup(int c) const { return c >= groupsFrom_; }

  // Unlinks every node of the option from its column but `keep`.
  void Hide(int option, int keep) {
    const int end = firstNode_[At(option) + 1];
    for (int j = firstNode_[At(option)]; j < end; ++j) {
      if (j == keep) continue;
      const Node& n = nodes_[At(j)];
      nodes_[At(n.up)].down = n.down;
      nodes_[At(n.down)].up = n.up;
      --length_[At(n.column)];
    }
    effort_ += static_cast<std::uint64_t>(end - firstNode_[At(option)]);
  }
  void Unhide(int option, int keep) {
    const int begin = firstNode_[At(option)];
    for (int j = firstNode_[At(option) + 1] - 1; j >= begin; --j) {
      if (j == keep) continue;
      const Node& n = nodes_[At(j)];
      nodes_[At(n.up)].down = j;
      nodes_[At(n.down)].up = j;
      ++length_[At(n.column)];
    }
    effort_ += static_cast<std::uint64_t>(firstNode_[At(option) + 1] - begin);
  }

  // Takes the column out of play with every option still on it.
  void Cover(int c) {
    next_[At(previous_[At(c)])] = next_[At(c)];
    previous_[At(next_[At(c)])] = previous_[At(c)];
    for (int r = nodes_[At(c)].down; r != c; r = nodes_[At(r)].down) Hide(nodes_[At(r)].option, r);
  }
  void Uncover(int c) {
    for (int r = nodes_[At(c)].up; r != c; r = nodes_[At(r)].up) Unhide(nodes_[At(r)].option, r);
    next_[At(previous_[At(c)])] = c;
    previous_[At(next_[At(c)])] = c;
  }

  // Takes a live option: it leaves every list, its samples are covered, and its group has a
  // piece fewer to place, covered with the last.
  void Select(int option) {
    Hide(option, -1);
    const int end = firstNode_[At(option) + 1];
    for (int j = firstNode_[At(option)]; j < end; ++j) {
      const int c = nodes_[At(j)].column;
      if (IsGroup(c) && --left_[At(c)] > 0) continue;
      Cover(c);
    }
  }
  void Deselect(int option) {
    const int begin = firstNode_[At(option)];
    for (int j = firstNode_[At(option) + 1] - 1; j >= begin; --j) {
      const int c = nodes_[At(j)].column;
      if (IsGroup(c) && left_[At(c)]++ > 0) continue;
      Uncover(c);
    }
    Unhide(option, -1);
  }

  // Steps the top frame to its next branch; false when it had none left and was popped.
  bool Advance() {
    Frame& f = frames_.back();
    if (IsGroup(f.column)) {
      const int option = nodes_[At(f.node)].option;
      switch (f.phase++) {
        case 0:
          Select(option);
          return true;
        case 1:
          Deselect(option);
          Hide(option, -1);  // and the group goes on without it
          return true;
        default:
          Unhide(option, -1);
          frames_.pop_back();
          return false;
      }
    }
    if (f.phase == 1) {
      Deselect(nodes_[At(f.node)].option);
      f.node = nodes_[At(f.node)].down;
    }
    if (f.node == f.column) {
      frames_.pop_back();
      return false;
    }
    f.phase = 1;
    Select(nodes_[At(f.node)].option);
    return true;
  }

  // Opens a node in the present state: true when every item and group is covered (a cover);
  // otherwise pushes a frame on the most constrained column, unless one can no longer be met.
  bool Open() {
    ++effort_;
    const int root = columns_;
    if (next_[At(root)] == root) return true;
    int best = -1;
    int bestWays = INT_MAX;
    for (int c = next_[At(root)]; c != root; c = next_[At(c)]) {
      ++effort_;
      // A group of k pieces with n live options has n - k + 1 choices of the first one it takes.
      const int ways = length_[At(c)] - left_[At(c)] + 1;
      if (ways <= 0) return false;
      if (ways < bestWays) {
        best = c;
        bestWays = ways;
        if (ways == 1) break;  // forced: no need to look further
      }
    }
    frames_.push_back({best, nodes_[At(best)].down});
    return false;
  }

  Step Found() {
    chosen_.clear();
    for (const Frame& f : frames_) {
      if (f.phase == 1) chosen_.push_back(nodes_[At(f.node)].option);
    }
    std::sort(chosen_.begin(), chosen_.end());
    return Step::kFound;
  }

  int columns_ = 0;  // the samples, then the groups; the root of the live ones after them
  int groupsFrom_ = 0;
  struct Node {
    int up;
    int down;
    int column;
    int option;  // -1 for a column's header, which is node c
  };
  std::vector<Node> nodes_;
  std::vector<int> firstNode_;        // each option's first node, and the end
  std::vector<int> length_;           // live options per column
  std::vector<int> left_;             // pieces still to place per column (1: a sample)
  std::vector<int> next_, previous_;  // the columns still to cover
  std::vector<Frame> frames_;
  std::vector<int> chosen_;
  std::uint64_t effort_ = 0;
  bool started_ = false;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<CoverEngine> MakeDancingLinksEngine(const CoverProblem& problem) {
  return std::make_unique<DancingLinksEngine>(problem);
}

}  // namespace quorrel::solver
