#include "puzzle/level_solver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <optional>
#include <unordered_map>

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

// The search runs on a stack of its own, not the thread's: a level may hold 65,536 pieces, and
// each one placed is a level deeper.
class Search {
 public:
  Search(const std::vector<PolygonData>& pieces, std::int32_t gridSize, const SolveOptions& options)
      : pieces_(pieces), gridSize_(gridSize), options_(options) {}

  SolveResult Run() {
    double area = 0;
    for (const PolygonData& p : pieces_) area += PieceArea(p);
    const double board = static_cast<double>(gridSize_) * gridSize_;
    if (std::abs(area - board) > kTilingTolerance) return result_;  // they can never cover it
    solver::Raster raster = solver::BuildRaster(pieces_, gridSize_);
    shapes_ = std::move(raster.shapes);
    kinds_ = raster.kinds;
    for (const Shape& s : shapes_) {
      if (s.positionsX == 0 || s.positionsY == 0) return result_;  // a piece larger than the board
    }
    const std::size_t samples = static_cast<std::size_t>(gridSize_) *
                                static_cast<std::size_t>(gridSize_) *
                                static_cast<std::size_t>(kinds_);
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
    Explore();
    return result_;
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
    if (options_.maxEffort > 0 && result_.effort >= options_.maxEffort) {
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
  void Explore() {
    while (!frames_.empty() && !Stopped()) {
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
      if (s == shapes_.size()) return Candidate();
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

  void Candidate() {
    std::vector<Vector2> positions(pieces_.size());
    bool intended = true;
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
      const Shape& shape = shapes_[s];
      const std::vector<int>& taken = chosen_[s];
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
      ++result_.refuted;
      return;
    }
    ++result_.solutions;
    if (intended) {
      result_.intendedFound = true;
    } else if (!result_.other) {
      result_.other = std::move(positions);
    }
    result_.capped = result_.solutions >= options_.maxSolutions;
  }

  std::optional<solver::DeadEnds> deadEnds_;
  solver::StateKey key_;
  std::uint64_t fillsMet_ = 0;  // times every sample was covered

  const std::vector<PolygonData>& pieces_;
  std::int32_t gridSize_;
  SolveOptions options_;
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

SolveResult SolveLevel(LevelData& level, const SolveOptions& options) {
  if (!level.IsPlayable()) {
    SolveResult result;
    result.error = level.ParseError();
    return result;
  }
  SolveOptions bounded = options;
  bounded.maxSolutions = std::max<std::int64_t>(1, options.maxSolutions);
  return Search(level.PolygonDatas(), level.GridSize(), bounded).Run();
}

}  // namespace quorrel
