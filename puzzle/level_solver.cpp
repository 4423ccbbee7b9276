#include "puzzle/level_solver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "puzzle/exact_cover.h"
#include "puzzle/overlapping_pairs.h"
#include "puzzle/placement.h"
#include "puzzle/solver_dead_ends.h"
#include "puzzle/solver_raster.h"

namespace quorrel {
namespace {

using solver::kAreaTolerance;
using solver::kCoordinateTolerance;
using solver::kTilingTolerance;
using solver::OverlapArea;
using solver::PieceArea;
using solver::Sample;
using solver::Shape;

// Levels of small pieces (a few dozen samples each, on boards of up to 65,536 samples) remember
// their dead ends: such pieces fill the same cells in several ways. The generator's pieces are
// larger and seldom fit together two ways; there keying every placement costs four times the
// search it saves (measured at 64 pieces).
constexpr std::size_t kMostRememberedSamples = 1 << 16;
constexpr std::size_t kMostSamplesOfARememberedPiece = 64;

// The search alone settles most levels within this many nodes (a few milliseconds); only a level
// that takes it longer wakes the other engines, and all then take turns of doubling length.
constexpr std::uint64_t kSearchAlone = 20'000;
// A conflict of the SAT solver weighed in search nodes of about the same time (on 12 x 12 boards
// of polyominoes a conflict takes 60 to 80 us, a node 150 ns).
constexpr std::uint64_t kNodesPerConflict = 400;
// The SAT solver's turn is an eighth of the search's: the search was the faster on nearly every
// 12 x 12 polyomino level measured, and the turn costs it little; a level it blows up on, where a
// solver that learns from its conflicts may not, is then bounded by eight times the SAT time.
constexpr std::uint64_t kSearchTurnPerSatTurn = 8;
// The SAT solver is not given levels whose options would cover more samples in all than this:
// its formula takes about 430 bytes a cover (45 MB here; a 12 x 12 board of polyominoes needs
// 10,000 covers, a generated level of 20 pieces 900,000, which the search settles in a few nodes).
constexpr std::size_t kMostSatCovers = 100'000;
// Dancing links keeps 16 bytes a cover (64 MB here).
constexpr std::size_t kMostLinkedCovers = 4'000'000;
// Links the dancing-links engine updates in the time of a search node (on 12 x 12 polyomino
// levels, 1.4 to 1.6 ns against 210 to 280 ns).
constexpr std::uint64_t kLinkUpdatesPerNode = 150;
// Dancing links gets half the search's turn, and only where the count goes no further than
// uniqueness needs. On 12 x 12 polyomino levels it visits as many nodes as the search but each
// costs it some 3,000 link updates, so it is the slower on nearly every one (by up to 200 times);
// on the few where the search's order goes astray it finds a second solution up to 15 times
// sooner. Counting on to 1,000 it was the slower on every level measured, by 10 to 100 times.
constexpr std::uint64_t kSearchTurnPerLinksTurn = 2;
constexpr std::int64_t kMostLinkedSolutions = 2;

// The search runs on a stack of its own, not the thread's: a level may hold 65,536 pieces, and
// each one placed is a level deeper.
class Search {
 public:
  Search(const std::vector<PolygonData>& pieces, std::int32_t gridSize, const SolveOptions& options)
      : pieces_(pieces), gridSize_(gridSize), options_(options) {}

  // Readies the search; false when the level needs none (the result is then final).
  bool Prepare() {
    double area = 0;
    for (const PolygonData& p : pieces_) area += PieceArea(p);
    const double board = static_cast<double>(gridSize_) * gridSize_;
    if (std::abs(area - board) > kTilingTolerance) return false;  // they can never cover it
    solver::Raster raster = solver::BuildRaster(pieces_, gridSize_);
    shapes_ = std::move(raster.shapes);
    kinds_ = raster.kinds;
    for (const Shape& s : shapes_) {
      if (s.positionsX == 0 || s.positionsY == 0) return false;  // a piece larger than the board
    }
    const std::size_t samples = Samples();
    PrepareBoard();
    const bool smallPieces = std::all_of(shapes_.begin(), shapes_.end(), [](const Shape& s) {
      return s.samples.size() <= kMostSamplesOfARememberedPiece;
    });
    if (samples <= kMostRememberedSamples && smallPieces) deadEnds_.emplace(samples);
    remaining_.resize(shapes_.size());
    chosen_.resize(shapes_.size());
    byKind_.assign(static_cast<std::size_t>(std::max(1, kinds_)), {});
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
      remaining_[s] = static_cast<int>(shapes_[s].pieces.size());
      if (!shapes_[s].samples.empty())
        byKind_[static_cast<std::size_t>(shapes_[s].samples.front().kind)].push_back(
            static_cast<int>(s));
    }
    Open(0);
    return true;
  }

  // Searches on until the effort reaches `until` (0: no pause); true when the search is over.
  bool Resume(std::uint64_t until) {
    Explore(until);
    return frames_.empty() || Stopped();
  }
  // Gives up once the effort reaches `most` nodes (0: never).
  void Limit(std::uint64_t most) { limit_ = most; }

  // A search that has not ended within kSearchAlone nodes on a level of small pieces starts again
  // from the empty board, each sample trying the shapes of more samples first, with the count so
  // far dropped and the effort and the dead ends kept (a dead end is one whatever the order).
  // Large pieces fit in the fewest places: placed early, a piece that cannot fit any more shows
  // sooner (on 12 x 12 polyomino levels, a second solution is found in a third of the nodes).
  // Levels of large pieces go on as they are, as nothing learnt would survive a restart.
  void Reorder() {
    if (!deadEnds_ || Stopped()) return;
    for (std::vector<int>& shapes : byKind_) {
      std::stable_sort(shapes.begin(), shapes.end(), [&](int a, int b) {
        return shapes_[static_cast<std::size_t>(a)].samples.size() >
               shapes_[static_cast<std::size_t>(b)].samples.size();
      });
    }
    frames_.clear();
    PrepareBoard();
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
      remaining_[s] = static_cast<int>(shapes_[s].pieces.size());
      chosen_[s].clear();
    }
    key_ = {};
    SolveResult restarted;
    restarted.effort = result_.effort;
    result_ = std::move(restarted);
    Open(0);
  }

  const SolveResult& Result() const { return result_; }

  // The level as exact cover: every whole-cell position of every shape an option covering its
  // samples, the shapes the groups. None when a shape holds no sample (the search places those
  // by the exact rules alone) or the options would cover more than `mostCovers` samples in all.
  std::optional<solver::CoverProblem> Cover(std::size_t mostCovers,
                                            std::vector<std::pair<int, int>>& options) const {
    std::size_t covers = 0;
    for (const Shape& s : shapes_) {
      if (s.samples.empty()) return std::nullopt;
      covers += static_cast<std::size_t>(s.positionsX) * static_cast<std::size_t>(s.positionsY) *
                s.samples.size();
    }
    if (covers > mostCovers) return std::nullopt;
    solver::CoverProblem problem;
    problem.items = static_cast<int>(Samples());
    std::vector<int> items;
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
      const Shape& shape = shapes_[s];
      problem.groupPieces.push_back(static_cast<int>(shape.pieces.size()));
      for (int p = 0; p < shape.positionsX * shape.positionsY; ++p) {
        const int px = p % shape.positionsX;
        const int py = p / shape.positionsX;
        items.clear();
        for (const Sample& q : shape.samples)
          items.push_back(static_cast<int>(SampleIndex(px + q.cellX, py + q.cellY, q.kind)));
        problem.AddOption(static_cast<int>(s), items);
        options.emplace_back(static_cast<int>(s), p);
      }
    }
    return problem;
  }

  // Counts a cover the exact-cover engine found, by (shape, position) of each option taken, into
  // `into`; false when it is no fill (a shape of several pieces placed fewer times).
  bool CountCover(const std::vector<std::pair<int, int>>& taken, SolveResult& into) const {
    std::vector<std::vector<int>> chosen(shapes_.size());
    for (const auto& [s, p] : taken) chosen[static_cast<std::size_t>(s)].push_back(p);
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
      if (chosen[s].size() != shapes_[s].pieces.size()) return false;
    }
    Candidate(chosen, into);
    return true;
  }

 private:
  // A node of the search: the first empty sample, and the shapes tried on it so far.
  struct Frame {
    std::size_t word = 0;  // the board word that holds it
    int cellX = 0;
    int cellY = 0;
    int kind = 0;
    std::size_t next = 0;  // into the shapes whose first sample is of this kind
    int placed = -1;       // the shape placed here, taken back before the next is tried
    int px = 0;
    int py = 0;
    solver::StateKey key;  // the state it was opened in
    std::uint64_t fillsAtOpen = 0;
  };

  // Each row of cells starts a word of its own; the bits past its end count as covered.
  void PrepareBoard() {
    const int rowBits = gridSize_ * kinds_;
    boardRowWords_ = std::max(1, (rowBits + 63) / 64);
    words_ = static_cast<std::size_t>(boardRowWords_) * static_cast<std::size_t>(gridSize_);
    covered_.assign(words_, 0);
    for (int y = 0; y < gridSize_; ++y) {
      for (int bit = rowBits; bit < boardRowWords_ * 64; ++bit) {
        covered_[static_cast<std::size_t>(y * boardRowWords_ + bit / 64)] |= std::uint64_t{1}
                                                                             << (bit % 64);
      }
    }
  }

  bool Stopped() const { return result_.solutions >= options_.maxSolutions || result_.gaveUp; }

  std::size_t Samples() const {
    return static_cast<std::size_t>(gridSize_) * static_cast<std::size_t>(gridSize_) *
           static_cast<std::size_t>(kinds_);
  }

  // Calls apply(board word, the shape's bits in it) for every word that the shape at (px, py)
  // touches, row by row, while apply returns true; false when one returned false.
  template <typename Apply>
  bool ForEachWord(const Shape& shape, int px, int py, Apply&& apply) {
    const int shift = px * kinds_;
    const int wordShift = shift / 64;
    const int bitShift = shift % 64;
    for (int r = 0; r < shape.cellsHigh; ++r) {
      const std::uint64_t* row =
          shape.rows.data() + static_cast<std::ptrdiff_t>(r * shape.rowWords);
      std::uint64_t* board =
          covered_.data() + static_cast<std::ptrdiff_t>((py + r) * boardRowWords_ + wordShift);
      // Shifted left by bitShift, the row's words spill into one word more.
      std::uint64_t carry = 0;
      for (int w = 0; w <= shape.rowWords && wordShift + w < boardRowWords_; ++w) {
        const std::uint64_t word = w < shape.rowWords ? row[w] : 0;
        const std::uint64_t bits = bitShift == 0 ? word : (word << bitShift) | carry;
        carry = bitShift == 0 ? 0 : word >> (64 - bitShift);
        if (bits != 0 && !apply(board[w], bits)) return false;
      }
    }
    return true;
  }

  // Places the shape at (px, py) when its samples are all free.
  bool TryPlace(const Shape& shape, int px, int py) {
    const bool free = ForEachWord(shape, px, py, [](std::uint64_t& board, std::uint64_t bits) {
      return (board & bits) == 0;
    });
    if (!free) return false;
    ForEachWord(shape, px, py, [](std::uint64_t& board, std::uint64_t bits) {
      board |= bits;
      return true;
    });
    return true;
  }

  // Places a piece of shape s at (px, py) when its samples are free, keeping the tallies.
  bool Take(std::size_t s, int px, int py) {
    const Shape& shape = shapes_[s];
    if (!TryPlace(shape, px, py)) return false;
    if (deadEnds_) ToggleKey(s, px, py, remaining_[s], remaining_[s] - 1);
    --remaining_[s];
    chosen_[s].push_back(py * shape.positionsX + px);
    return true;
  }

  void GiveBack(std::size_t s, int px, int py) {
    Remove(shapes_[s], px, py);
    if (deadEnds_) ToggleKey(s, px, py, remaining_[s], remaining_[s] + 1);
    ++remaining_[s];
    chosen_[s].pop_back();
  }

  std::size_t SampleIndex(int cx, int cy, int k) const {
    return (static_cast<std::size_t>(cy) * static_cast<std::size_t>(gridSize_) +
            static_cast<std::size_t>(cx)) *
               static_cast<std::size_t>(kinds_) +
           static_cast<std::size_t>(k);
  }

  void ToggleKey(std::size_t s, int px, int py, int leftBefore, int leftAfter) {
    for (const Sample& q : shapes_[s].samples)
      key_.Toggle(deadEnds_->Sample(SampleIndex(px + q.cellX, py + q.cellY, q.kind)));
    key_.Toggle(solver::DeadEnds::Left(s, leftBefore));
    key_.Toggle(solver::DeadEnds::Left(s, leftAfter));
  }

  // Whether the state is a dead end met before; the node then goes no further.
  bool KnownDeadEnd() const { return deadEnds_ && deadEnds_->Known(key_); }
  // Called as a node is left: it is a dead end when no fill was met beneath it (and the search
  // was not cut short meanwhile).
  void Leave(std::uint64_t fillsAtOpen, solver::StateKey key) {
    if (deadEnds_ && fillsMet_ == fillsAtOpen && !Stopped()) deadEnds_->Add(key);
  }

  void Remove(const Shape& shape, int px, int py) {
    ForEachWord(shape, px, py, [](std::uint64_t& board, std::uint64_t bits) {
      board &= ~bits;
      return true;
    });
  }

  // Visits a node: finds the first empty sample after the last placement and pushes it, unless
  // the board is full or the state is a known dead end.
  void Open(std::size_t fromWord) {
    if (limit_ > 0 && result_.effort >= limit_) {
      result_.gaveUp = true;
      return;
    }
    ++result_.effort;
    std::size_t word = fromWord;
    while (word < words_ && covered_[word] == ~std::uint64_t{0}) ++word;
    if (word == words_) return PlaceUnseen();
    if (KnownDeadEnd()) return;
    Frame frame;
    frame.key = key_;
    frame.fillsAtOpen = fillsMet_;
    frame.word = word;
    frame.cellY = static_cast<int>(word) / boardRowWords_;
    const int bit =
        (static_cast<int>(word) % boardRowWords_) * 64 + std::countr_one(covered_[word]);
    frame.kind = bit % kinds_;
    frame.cellX = bit / kinds_;
    frames_.push_back(frame);
  }

  // The depth-first search over the frames: each frame tries its shapes in turn on its first
  // empty sample, which a shape can only take with its own first sample, as every sample before
  // it is taken.
  void Explore(std::uint64_t until) {
    while (!frames_.empty() && !Stopped() && (until == 0 || result_.effort < until)) {
      Frame& f = frames_.back();
      if (f.placed >= 0) {
        GiveBack(static_cast<std::size_t>(f.placed), f.px, f.py);
        f.placed = -1;
      }
      const std::vector<int>& candidates = byKind_[static_cast<std::size_t>(f.kind)];
      while (f.next < candidates.size()) {
        const int s = candidates[f.next++];
        if (remaining_[static_cast<std::size_t>(s)] == 0) continue;
        const Shape& shape = shapes_[static_cast<std::size_t>(s)];
        const Sample& first = shape.samples.front();
        const int px = f.cellX - first.cellX;
        const int py = f.cellY - first.cellY;
        if (px < 0 || py < 0 || px >= shape.positionsX || py >= shape.positionsY) continue;
        if (!Take(static_cast<std::size_t>(s), px, py)) continue;
        f.placed = s;
        f.px = px;
        f.py = py;
        break;
      }
      if (f.placed < 0) {
        Leave(f.fillsAtOpen, f.key);
        frames_.pop_back();
        continue;
      }
      Open(f.word);  // may push a frame and move the stack: f is not used after it
    }
  }

  // Every sample is covered; shapes too small or thin to hold a sample go wherever the exact
  // rules let them, each shape's positions in rising order so that no fill is counted twice.
  void PlaceUnseen() {
    ++fillsMet_;
    struct Step {
      std::size_t shape;
      int next;         // the next position to try
      int placed = -1;  // the position taken here, given back before the next is tried
    };
    const auto nextShape = [&](std::size_t s) {
      while (s < shapes_.size() && remaining_[s] == 0) ++s;
      return s;
    };
    std::vector<Step> steps;
    // Leads to a fill, or a dead end when the shape left holds samples with no room for them.
    const auto enter = [&](std::size_t s, int from) {
      if (s == shapes_.size()) return Candidate(chosen_, result_);
      if (shapes_[s].samples.empty()) steps.push_back({s, from});
    };
    enter(nextShape(0), 0);
    while (!steps.empty() && !Stopped()) {
      Step& step = steps.back();
      const Shape& shape = shapes_[step.shape];
      if (step.placed >= 0) {
        chosen_[step.shape].pop_back();
        ++remaining_[step.shape];
        step.placed = -1;
      }
      while (step.next < shape.positionsX * shape.positionsY &&
             !FitsAmongPlaced(*shape.polygon, PositionOf(shape, step.next))) {
        ++step.next;
      }
      if (step.next == shape.positionsX * shape.positionsY) {
        steps.pop_back();
        continue;
      }
      step.placed = step.next++;
      --remaining_[step.shape];
      chosen_[step.shape].push_back(step.placed);
      const std::size_t s = step.shape;
      const int from = step.next;
      const std::size_t following = nextShape(s);
      enter(following, following == s ? from : 0);
    }
  }

  // Whether a piece at `at` overlaps none placed so far, by the exact rules.
  bool FitsAmongPlaced(const PolygonData& piece, Vector2 at) const {
    const Rect box(at.x, at.y, piece.gridBounds.width, piece.gridBounds.height);
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
      const PolygonData& other = *shapes_[s].polygon;
      for (int p : chosen_[s]) {
        const Vector2 there = PositionOf(shapes_[s], p);
        if (!box.Overlaps(Rect(there.x, there.y, other.gridBounds.width, other.gridBounds.height)))
          continue;
        if (placement::PolygonsOverlap(piece, at, other, there) ||
            OverlapArea(piece, at, other, there) > kAreaTolerance) {
          return false;
        }
      }
    }
    return true;
  }

  Vector2 PositionOf(const Shape& shape, int p) const {
    return {static_cast<float>(p % shape.positionsX), static_cast<float>(p / shape.positionsX)};
  }

  // Confirms a fill (the position indexes each shape takes) by the exact rules and counts it.
  void Candidate(const std::vector<std::vector<int>>& chosen, SolveResult& into) const {
    std::vector<Vector2> positions(pieces_.size());
    bool intended = true;
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
      const Shape& shape = shapes_[s];
      const std::vector<int>& taken = chosen[s];
      // A piece whose own solution position is among the shape's keeps it, so that a listing
      // shows which pieces moved; the others take the rest in the order they were placed.
      std::unordered_map<int, std::size_t> at;
      at.reserve(taken.size());
      for (std::size_t k = 0; k < taken.size(); ++k) at.emplace(taken[k], k);
      std::vector<bool> used(taken.size(), false);
      std::vector<std::int32_t> unplaced;
      for (std::int32_t piece : shape.pieces) {
        const Rect& b = pieces_[static_cast<std::size_t>(piece)].gridBounds;
        const Vector2 own(RoundHalfEven(b.x), RoundHalfEven(b.y));
        const bool whole = own.x == b.x && own.y == b.y && own.x >= 0 && own.y >= 0 &&
                           own.x < static_cast<float>(shape.positionsX) &&
                           own.y < static_cast<float>(shape.positionsY);
        const auto it =
            whole ? at.find(static_cast<int>(own.y) * shape.positionsX + static_cast<int>(own.x))
                  : at.end();
        if (it != at.end() && !used[it->second]) {
          positions[static_cast<std::size_t>(piece)] = own;
          used[it->second] = true;
        } else {
          unplaced.push_back(piece);
        }
      }
      intended = intended && unplaced.empty();
      std::size_t k = 0;
      for (const std::int32_t piece : unplaced) {
        while (used[k]) ++k;
        positions[static_cast<std::size_t>(piece)] = PositionOf(shape, taken[k++]);
      }
    }
    if (!IsSolution(pieces_, gridSize_, positions)) {
      ++into.refuted;
      return;
    }
    ++into.solutions;
    if (intended) {
      into.intendedFound = true;
    } else if (!into.other) {
      into.other = std::move(positions);
    }
    into.capped = into.solutions >= options_.maxSolutions;
  }

  std::optional<solver::DeadEnds> deadEnds_;
  solver::StateKey key_;
  std::uint64_t fillsMet_ = 0;  // times every sample was covered

  const std::vector<PolygonData>& pieces_;
  std::int32_t gridSize_;
  SolveOptions options_;
  std::uint64_t limit_ = 0;
  SolveResult result_;
  std::vector<Shape> shapes_;
  int kinds_ = 0;
  std::vector<std::vector<int>> byKind_;  // shapes by the kind of their first sample
  std::size_t words_ = 0;
  std::vector<std::uint64_t> covered_;
  int boardRowWords_ = 0;  // words per row of cells of the board
  std::vector<int> remaining_;
  std::vector<std::vector<int>> chosen_;  // position indexes taken, per shape
  std::vector<Frame> frames_;
};

}  // namespace

bool SamePieceShape(const PolygonData& a, const PolygonData& b) {
  return solver::SameShape(a, PieceArea(a), b, PieceArea(b));
}

bool IsSolution(const std::vector<PolygonData>& pieces, std::int32_t gridSize,
                const std::vector<Vector2>& positions) {
  if (positions.size() != pieces.size()) return false;
  const auto side = static_cast<float>(gridSize);
  double area = 0;
  std::vector<Rect> boxes;
  boxes.reserve(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Vector2 at = positions[i];
    const Vector2 size = pieces[i].gridBounds.size();
    if (at.x != std::floor(at.x) || at.y != std::floor(at.y) || at.x < 0 || at.y < 0 ||
        at.x + size.x > side + kCoordinateTolerance ||
        at.y + size.y > side + kCoordinateTolerance) {
      return false;
    }
    for (const TriangleData& t : pieces[i].triangles) {
      for (const Vector2& p : {t.p1 + at, t.p2 + at, t.p3 + at}) {
        if (p.x < -kCoordinateTolerance || p.y < -kCoordinateTolerance ||
            p.x > side + kCoordinateTolerance || p.y > side + kCoordinateTolerance) {
          return false;
        }
      }
    }
    area += PieceArea(pieces[i]);
    boxes.emplace_back(at.x, at.y, size.x, size.y);
  }
  if (std::abs(area - static_cast<double>(side) * side) > kTilingTolerance) return false;
  bool apart = true;
  ForEachOverlappingPair(boxes, [&](std::size_t i, std::size_t j) {
    if (!apart) return;
    apart = !placement::PolygonsOverlap(pieces[j], positions[j], pieces[i], positions[i]) &&
            OverlapArea(pieces[i], positions[i], pieces[j], positions[j]) <= kAreaTolerance;
  });
  return apart;
}

namespace {

// An exact-cover engine's count of a level, kept apart from the search's; its effort weighed in
// search nodes of about the same time.
class CoverCount {
 public:
  CoverCount(const Search& search, std::unique_ptr<solver::CoverEngine> engine,
             const std::vector<std::pair<int, int>>& options, std::uint64_t nodesPer,
             std::uint64_t per, std::int64_t most)
      : search_(search),
        options_(options),
        engine_(std::move(engine)),
        nodesPer_(nodesPer),
        per_(per),
        most_(most) {}

  // Counts on for at most `budget` more (weighed) effort; true when the count is over.
  bool Resume(std::uint64_t budget) {
    const std::uint64_t start = engine_->Effort();
    const std::uint64_t own = std::max<std::uint64_t>(1, budget >= ~std::uint64_t{0} / per_
                                                             ? ~std::uint64_t{0} / nodesPer_
                                                             : budget * per_ / nodesPer_);
    while (!done_) {
      const std::uint64_t spent = engine_->Effort() - start;
      if (spent >= own) return false;
      const solver::CoverEngine::Step step = engine_->Next(own - spent);
      if (step == solver::CoverEngine::Step::kPaused) return false;
      if (step == solver::CoverEngine::Step::kNoMore) {
        done_ = true;
        break;
      }
      taken_.clear();
      for (const int o : engine_->Chosen()) taken_.push_back(options_[static_cast<std::size_t>(o)]);
      search_.CountCover(taken_, result_);
      engine_->ExcludeChosen();
      done_ = result_.solutions >= most_;
    }
    return true;
  }

  std::uint64_t WeighedEffort() const { return engine_->Effort() * nodesPer_ / per_; }
  const SolveResult& Result() const { return result_; }

 private:
  const Search& search_;
  const std::vector<std::pair<int, int>>& options_;  // (shape, position index) of each option
  std::unique_ptr<solver::CoverEngine> engine_;
  std::uint64_t nodesPer_;  // search nodes per `per_` of the engine's effort
  std::uint64_t per_;
  std::int64_t most_;
  bool done_ = false;
  SolveResult result_;
  std::vector<std::pair<int, int>> taken_;
};

enum class Counter { kSearch, kLinks, kSat };

SolveResult Finish(SolveResult result, std::uint64_t effort, Counter by, bool gaveUp) {
  result.effort = effort;
  result.bySat = by == Counter::kSat;
  result.byLinks = by == Counter::kLinks;
  result.gaveUp = result.gaveUp || gaveUp;
  return result;
}

SolveResult Solve(const std::vector<PolygonData>& pieces, std::int32_t gridSize,
                  const SolveOptions& options) {
  Search search(pieces, gridSize, options);
  if (!search.Prepare()) return search.Result();
  const std::uint64_t most = options.maxEffort;
  const SolveEngines engines = options.engines;
  search.Limit(most);
  if (engines == SolveEngines::kAll || engines == SolveEngines::kSearch) {
    if (search.Resume(kSearchAlone)) return search.Result();
    search.Reorder();
  }
  std::vector<std::pair<int, int>> placements;
  const std::optional<solver::CoverProblem> problem =
      engines == SolveEngines::kSearch ? std::nullopt : search.Cover(kMostLinkedCovers, placements);
  const bool linksToo =
      problem && ((engines == SolveEngines::kAll && options.maxSolutions <= kMostLinkedSolutions) ||
                  engines == SolveEngines::kDancingLinks);
  const bool satToo = problem && problem->optionItems.size() <= kMostSatCovers &&
                      (engines == SolveEngines::kAll || engines == SolveEngines::kSat);
  if (!linksToo && !satToo) {
    search.Resume(0);
    return search.Result();
  }
  std::optional<CoverCount> links;
  if (linksToo) {
    links.emplace(search, solver::MakeDancingLinksEngine(*problem), placements, 1,
                  kLinkUpdatesPerNode, options.maxSolutions);
  }
  std::optional<CoverCount> sat;
  if (satToo) {
    sat.emplace(search, solver::MakeSatCoverEngine(*problem), placements, kNodesPerConflict, 1,
                options.maxSolutions);
  }
  const auto spent = [&] {
    return search.Result().effort + (links ? links->WeighedEffort() : 0) +
           (sat ? sat->WeighedEffort() : 0);
  };
  const auto left = [&] { return most == 0 ? ~std::uint64_t{0} : most - std::min(most, spent()); };
  if (engines != SolveEngines::kAll) {
    CoverCount& alone = links ? *links : *sat;
    const bool over = alone.Resume(left());
    return Finish(alone.Result(), spent(), links ? Counter::kLinks : Counter::kSat, !over);
  }
  // Turns of doubling length, each engine on its own budget; whichever ends first answers. Out
  // of budget, the count that went furthest stands, as a lower bound.
  search.Limit(0);
  const auto outOfBudget = [&] {
    const SolveResult* best = &search.Result();
    Counter by = Counter::kSearch;
    if (links && links->Result().solutions > best->solutions) {
      best = &links->Result();
      by = Counter::kLinks;
    }
    if (sat && sat->Result().solutions > best->solutions) {
      best = &sat->Result();
      by = Counter::kSat;
    }
    return Finish(*best, spent(), by, true);
  };
  for (std::uint64_t turn = kSearchAlone;; turn = std::min(turn * 2, std::uint64_t{1} << 60)) {
    if (links) {
      if (left() == 0) return outOfBudget();
      if (links->Resume(std::min(turn / kSearchTurnPerLinksTurn, left())))
        return Finish(links->Result(), spent(), Counter::kLinks, false);
    }
    if (sat) {
      if (left() == 0) return outOfBudget();
      if (sat->Resume(std::min(turn / kSearchTurnPerSatTurn, left())))
        return Finish(sat->Result(), spent(), Counter::kSat, false);
    }
    if (left() == 0) return outOfBudget();
    if (search.Resume(search.Result().effort + std::min(turn, left())))
      return Finish(search.Result(), spent(), Counter::kSearch, false);
  }
}

}  // namespace

Result<SolveResult> SolveLevel(LevelData& level, const SolveOptions& options) {
  if (!level.IsPlayable()) return Error{level.ParseError()};
  SolveOptions bounded = options;
  bounded.maxSolutions = std::max<std::int64_t>(1, options.maxSolutions);
  return Solve(level.PolygonDatas(), level.GridSize(), bounded);
}

}  // namespace quorrel
