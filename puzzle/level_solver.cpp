#include "puzzle/level_solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

#include "puzzle/level_check.h"
#include "puzzle/placement.h"

namespace quorrel {
namespace {

// Sample points per cell side, and where they sit in a cell. The offsets are off every line
// through two grid points with small steps, so that on levels with whole corners no sample lies
// on an edge; any that does (or comes closer than kMargin) is dropped in every cell.
constexpr int kRaster = 3;
constexpr std::array<double, kRaster> kOffsetX = {0.1871, 0.5137, 0.8419};
constexpr std::array<double, kRaster> kOffsetY = {0.1613, 0.4927, 0.8261};
// Wide enough for the slivers an accepted fill may leave (overlaps of up to kAreaTolerance), and
// narrow enough that a level of hundreds of pieces leaves most offsets standing.
constexpr double kMargin = 1e-5;
constexpr double kAreaTolerance = 1e-6;    // cells; as the level check counts an overlap
constexpr double kTilingTolerance = 1e-3;  // cells between the pieces' area and the board's
constexpr float kCoordinateTolerance = 1e-4f;

struct Point {
  double x;
  double y;
};

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::array<Point, 3> Corners(const TriangleData& t) {
  return {Point{t.p1.x, t.p1.y}, Point{t.p2.x, t.p2.y}, Point{t.p3.x, t.p3.y}};
}

// Whether p lies strictly inside the triangle, and whether it is nearer than kMargin to one of its
// edges (where rounding could put it on either side).
struct SampleTest {
  bool inside = false;
  bool near = false;
};

SampleTest TestSample(const std::array<Point, 3>& c, Point p) {
  SampleTest test;
  double side[3];
  for (int e = 0; e < 3; ++e) {
    const Point a = c[static_cast<std::size_t>(e)];
    const Point b = c[static_cast<std::size_t>((e + 1) % 3)];
    side[e] = Cross(a, b, p);
    // Far from the edge's line, the point is far from the edge; only near it is the distance to
    // the segment itself worth its cost.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (side[e] * side[e] < kMargin * kMargin * lengthSquared || lengthSquared == 0) {
      test.near = test.near || SegmentDistance(p, a, b) < kMargin;
    }
  }
  test.inside =
      (side[0] > 0 && side[1] > 0 && side[2] > 0) || (side[0] < 0 && side[1] < 0 && side[2] < 0);
  return test;
}

double PieceArea(const PolygonData& piece) {
  double area = 0;
  for (const TriangleData& t : piece.triangles) area += TriangleArea(t);
  return area;
}

double OverlapArea(const PolygonData& a, Vector2 aAt, const PolygonData& b, Vector2 bAt) {
  double area = 0;
  for (const TriangleData& ta : a.triangles) {
    for (const TriangleData& tb : b.triangles) area += TriangleIntersectionArea(ta, aAt, tb, bAt);
  }
  return area;
}

// The whole-cell positions of a piece inside the board, 0..count-1 on each axis.
int PositionCount(float extent, std::int32_t gridSize) {
  const float room = static_cast<float>(gridSize) - extent;
  return room < -kCoordinateTolerance
             ? 0
             : static_cast<int>(std::floor(room + kCoordinateTolerance)) + 1;
}

// Pieces of one shape, which the search does not tell apart.
struct Shape {
  std::vector<std::int32_t> pieces;
  const PolygonData* polygon = nullptr;
  int cellsWide = 0;
  int cellsHigh = 0;
  int positionsX = 0;
  int positionsY = 0;
  // The samples the shape covers at position (0, 0), in the order the search meets them, so
  // that the first is the one it must take first.
  struct Sample {
    int cellX;
    int cellY;
    int kind;
  };
  std::vector<Sample> samples;
  // Per local cell and sample offset, whether the shape covers it (all offsets, while the
  // raster is built).
  std::vector<bool> inside;
  // The same samples as one bit set per row of cells (bit cellX * kinds + kind), rowWords words
  // each, to be shifted into the board's rows at a position.
  std::vector<std::uint64_t> rows;
  int rowWords = 0;
};

class Search {
 public:
  Search(const std::vector<PolygonData>& pieces, std::int32_t gridSize, const SolveOptions& options)
      : pieces_(pieces), gridSize_(gridSize), options_(options) {}

  SolveResult Run() {
    double area = 0;
    for (const PolygonData& p : pieces_) area += PieceArea(p);
    const double board = static_cast<double>(gridSize_) * gridSize_;
    if (std::abs(area - board) > kTilingTolerance) return result_;  // they can never cover it
    GroupShapes();
    BuildRaster();
    for (const Shape& s : shapes_) {
      if (s.positionsX == 0 || s.positionsY == 0) return result_;  // a piece larger than the board
    }
    remaining_.resize(shapes_.size());
    chosen_.resize(shapes_.size());
    for (std::size_t s = 0; s < shapes_.size(); ++s)
      remaining_[s] = static_cast<int>(shapes_[s].pieces.size());
    Visit(0);
    return result_;
  }

 private:
  void GroupShapes() {
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      auto same = std::find_if(shapes_.begin(), shapes_.end(), [&](const Shape& s) {
        return SamePieceShape(*s.polygon, pieces_[i]);
      });
      if (same == shapes_.end()) {
        shapes_.push_back({});
        same = shapes_.end() - 1;
        same->polygon = &pieces_[i];
      }
      same->pieces.push_back(static_cast<std::int32_t>(i));
    }
  }

  static Point SampleAt(int cellX, int cellY, int offset) {
    return {cellX + kOffsetX[static_cast<std::size_t>(offset % kRaster)],
            cellY + kOffsetY[static_cast<std::size_t>(offset / kRaster)]};
  }

  // Which sample offsets of a cell the search keeps. One too near an edge of some piece, in some
  // cell, is left out everywhere: the pieces move by whole cells, so it would be as near at
  // every position. Of offsets that every piece covers alike in every cell one is kept: the
  // others would tell the search nothing new. The samples are numbered cell by cell, row by row,
  // the kinds of a cell together; moving a piece by whole cells keeps their order.
  void BuildRaster() {
    constexpr int kOffsets = kRaster * kRaster;
    std::array<std::vector<bool>, kOffsets> seen;
    std::array<bool, kOffsets> dropped{};
    for (Shape& s : shapes_) {
      const Rect& b = s.polygon->gridBounds;
      s.cellsWide = std::max(0, static_cast<int>(std::ceil(b.width - kCoordinateTolerance)));
      s.cellsHigh = std::max(0, static_cast<int>(std::ceil(b.height - kCoordinateTolerance)));
      s.positionsX = PositionCount(b.width, gridSize_);
      s.positionsY = PositionCount(b.height, gridSize_);
      // Each triangle tests only the samples of the cells its bounds reach.
      s.inside.assign(static_cast<std::size_t>(s.cellsWide * s.cellsHigh * kOffsets), false);
      for (const TriangleData& t : s.polygon->triangles) {
        const auto corners = Corners(t);
        const int x0 = std::max(0, static_cast<int>(std::floor(t.Bounds.xMin() - kMargin)));
        const int y0 = std::max(0, static_cast<int>(std::floor(t.Bounds.yMin() - kMargin)));
        const int x1 =
            std::min(s.cellsWide, static_cast<int>(std::ceil(t.Bounds.xMax() + kMargin)));
        const int y1 =
            std::min(s.cellsHigh, static_cast<int>(std::ceil(t.Bounds.yMax() + kMargin)));
        for (int cy = y0; cy < y1; ++cy) {
          for (int cx = x0; cx < x1; ++cx) {
            for (int k = 0; k < kOffsets; ++k) {
              const SampleTest test = TestSample(corners, SampleAt(cx, cy, k));
              if (test.near) dropped[static_cast<std::size_t>(k)] = true;
              if (test.inside)
                s.inside[static_cast<std::size_t>((cy * s.cellsWide + cx) * kOffsets + k)] = true;
            }
          }
        }
      }
      for (int cell = 0; cell < s.cellsWide * s.cellsHigh; ++cell) {
        for (int k = 0; k < kOffsets; ++k) {
          seen[static_cast<std::size_t>(k)].push_back(
              s.inside[static_cast<std::size_t>(cell * kOffsets + k)]);
        }
      }
    }
    std::vector<int> kept;
    for (int k = 0; k < kOffsets; ++k) {
      if (dropped[static_cast<std::size_t>(k)]) continue;
      const bool known = std::any_of(kept.begin(), kept.end(), [&](int other) {
        return seen[static_cast<std::size_t>(other)] == seen[static_cast<std::size_t>(k)];
      });
      if (!known) kept.push_back(k);
    }
    kinds_ = static_cast<int>(kept.size());
    // Each row of cells starts a word of its own; the bits past its end count as covered.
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
    for (Shape& s : shapes_) {
      for (int cy = 0; cy < s.cellsHigh; ++cy) {
        for (int cx = 0; cx < s.cellsWide; ++cx) {
          for (int kind = 0; kind < kinds_; ++kind) {
            if (s.inside[static_cast<std::size_t>((cy * s.cellsWide + cx) * kOffsets +
                                                  kept[static_cast<std::size_t>(kind)])]) {
              s.samples.push_back({cx, cy, kind});
            }
          }
        }
      }
      BuildRows(s);
    }
  }

  void BuildRows(Shape& s) const {
    s.rowWords = std::max(1, (s.cellsWide * kinds_ + 63) / 64);
    s.rows.assign(static_cast<std::size_t>(s.rowWords * s.cellsHigh), 0);
    for (const Shape::Sample& sample : s.samples) {
      const int bit = sample.cellX * kinds_ + sample.kind;
      s.rows[static_cast<std::size_t>(sample.cellY * s.rowWords + bit / 64)] |= std::uint64_t{1}
                                                                                << (bit % 64);
    }
  }

  bool Stopped() const { return result_.solutions >= options_.maxSolutions || result_.gaveUp; }

  // Calls apply(board word, the shape's bits in it) for every word that shape s at (px, py)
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

  void Remove(const Shape& shape, int px, int py) {
    ForEachWord(shape, px, py, [](std::uint64_t& board, std::uint64_t bits) {
      board &= ~bits;
      return true;
    });
  }

  void Visit(std::size_t fromWord) {
    if (options_.maxEffort > 0 && result_.effort >= options_.maxEffort) {
      result_.gaveUp = true;
      return;
    }
    ++result_.effort;
    std::size_t word = fromWord;
    while (word < words_ && covered_[word] == ~std::uint64_t{0}) ++word;
    if (word == words_) return PlaceUnseen(0, 0);
    const int cellY = static_cast<int>(word) / boardRowWords_;
    const int bit =
        (static_cast<int>(word) % boardRowWords_) * 64 + std::countr_one(covered_[word]);
    const int kind = bit % kinds_;
    const int cellX = bit / kinds_;
    for (std::size_t s = 0; s < shapes_.size() && !Stopped(); ++s) {
      const Shape& shape = shapes_[s];
      if (remaining_[s] == 0 || shape.samples.empty()) continue;
      // The first uncovered sample can only be the shape's own first one: every sample before it
      // is taken.
      const Shape::Sample& first = shape.samples.front();
      const int px = cellX - first.cellX;
      const int py = cellY - first.cellY;
      if (first.kind != kind || px < 0 || py < 0 || px >= shape.positionsX ||
          py >= shape.positionsY)
        continue;
      const int p = py * shape.positionsX + px;
      if (!TryPlace(shape, px, py)) continue;
      --remaining_[s];
      chosen_[s].push_back(p);
      Visit(word);
      chosen_[s].pop_back();
      ++remaining_[s];
      Remove(shape, px, py);
    }
  }

  // Every sample is covered; shapes too small or thin to hold a sample go wherever the exact
  // rules let them, each shape's positions in rising order so that no fill is counted twice.
  void PlaceUnseen(std::size_t s, int from) {
    while (s < shapes_.size() && remaining_[s] == 0) {
      ++s;
      from = 0;
    }
    if (s == shapes_.size()) return Candidate();
    const Shape& shape = shapes_[s];
    if (!shape.samples.empty()) return;  // no room left for it
    for (int p = from; p < shape.positionsX * shape.positionsY && !Stopped(); ++p) {
      if (!FitsAmongPlaced(*shape.polygon, PositionOf(shape, p))) continue;
      --remaining_[s];
      chosen_[s].push_back(p);
      PlaceUnseen(s, p + 1);
      chosen_[s].pop_back();
      ++remaining_[s];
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
      std::vector<Vector2> free;
      for (int p : chosen_[s]) free.push_back(PositionOf(shape, p));
      // A piece whose own solution position is among the shape's keeps it, so that a listing
      // shows which pieces moved.
      std::vector<std::int32_t> unplaced;
      for (std::int32_t piece : shape.pieces) {
        const Rect& b = pieces_[static_cast<std::size_t>(piece)].gridBounds;
        const Vector2 own(RoundHalfEven(b.x), RoundHalfEven(b.y));
        auto it = std::find(free.begin(), free.end(), own);
        if (it != free.end() && own.x == b.x && own.y == b.y) {
          positions[static_cast<std::size_t>(piece)] = own;
          free.erase(it);
        } else {
          unplaced.push_back(piece);
        }
      }
      intended = intended && unplaced.empty();
      for (std::size_t k = 0; k < unplaced.size(); ++k)
        positions[static_cast<std::size_t>(unplaced[k])] = free[k];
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

  const std::vector<PolygonData>& pieces_;
  std::int32_t gridSize_;
  SolveOptions options_;
  SolveResult result_;
  std::vector<Shape> shapes_;
  int kinds_ = 0;  // samples kept per cell
  std::size_t words_ = 0;
  std::vector<std::uint64_t> covered_;
  int boardRowWords_ = 0;  // words per row of cells of the board
  std::vector<int> remaining_;
  std::vector<std::vector<int>> chosen_;  // position indexes taken, per shape
};

}  // namespace

bool SamePieceShape(const PolygonData& a, const PolygonData& b) {
  const Vector2 sa = a.gridBounds.size();
  const Vector2 sb = b.gridBounds.size();
  if (std::abs(sa.x - sb.x) > kCoordinateTolerance || std::abs(sa.y - sb.y) > kCoordinateTolerance)
    return false;
  const double areaA = PieceArea(a);
  const double areaB = PieceArea(b);
  if (std::abs(areaA - areaB) > kAreaTolerance) return false;
  return std::abs(OverlapArea(a, {}, b, {}) - areaA) <= kAreaTolerance;
}

bool IsSolution(const std::vector<PolygonData>& pieces, std::int32_t gridSize,
                const std::vector<Vector2>& positions) {
  if (positions.size() != pieces.size()) return false;
  const auto side = static_cast<float>(gridSize);
  double area = 0;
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
  }
  if (std::abs(area - static_cast<double>(side) * side) > kTilingTolerance) return false;
  for (std::size_t j = 1; j < pieces.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (!Rect(positions[i].x, positions[i].y, pieces[i].gridBounds.width,
                pieces[i].gridBounds.height)
               .Overlaps(Rect(positions[j].x, positions[j].y, pieces[j].gridBounds.width,
                              pieces[j].gridBounds.height))) {
        continue;
      }
      if (placement::PolygonsOverlap(pieces[j], positions[j], pieces[i], positions[i]))
        return false;
      if (OverlapArea(pieces[i], positions[i], pieces[j], positions[j]) > kAreaTolerance)
        return false;
    }
  }
  return true;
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
