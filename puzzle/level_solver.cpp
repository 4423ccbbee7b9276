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
constexpr double kMargin = 1e-3;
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

bool NearAnEdge(const PolygonData& piece, Point p) {
  for (const TriangleData& t : piece.triangles) {
    const auto c = Corners(t);
    for (int e = 0; e < 3; ++e) {
      if (SegmentDistance(p, c[e], c[(e + 1) % 3]) < kMargin) return true;
    }
  }
  return false;
}

bool Inside(const PolygonData& piece, Point p) {
  for (const TriangleData& t : piece.triangles) {
    const auto c = Corners(t);
    const double d1 = Cross(c[0], c[1], p);
    const double d2 = Cross(c[1], c[2], p);
    const double d3 = Cross(c[2], c[0], p);
    if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) return true;
  }
  return false;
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
  // The shape's raster at position (0, 0): (row, column) of the board's samples it covers,
  // row-major, so the first is the one the search meets first.
  std::vector<std::pair<int, int>> samples;
  // Per position (y * positionsX + x): its samples as a run of words of the board's bit set.
  std::vector<std::size_t> maskStart;  // into Search::maskWords
  std::vector<int> maskFirstWord;
  std::vector<int> maskWordCount;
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

  static Point SampleAt(int cellX, int cellY, int kx, int ky) {
    return {cellX + kOffsetX[static_cast<std::size_t>(kx)],
            cellY + kOffsetY[static_cast<std::size_t>(ky)]};
  }

  void BuildRaster() {
    side_ = gridSize_ * kRaster;
    words_ = (static_cast<std::size_t>(side_) * side_ + 63) / 64;
    // A sample offset too near an edge of some piece, in some cell, is left out everywhere: the
    // pieces move by whole cells, so it would be as near at every position.
    std::array<bool, kRaster * kRaster> dropped{};
    for (Shape& s : shapes_) {
      const Rect& b = s.polygon->gridBounds;
      s.cellsWide = std::max(0, static_cast<int>(std::ceil(b.width - kCoordinateTolerance)));
      s.cellsHigh = std::max(0, static_cast<int>(std::ceil(b.height - kCoordinateTolerance)));
      s.positionsX = PositionCount(b.width, gridSize_);
      s.positionsY = PositionCount(b.height, gridSize_);
      for (int cy = 0; cy < s.cellsHigh; ++cy) {
        for (int cx = 0; cx < s.cellsWide; ++cx) {
          for (int k = 0; k < kRaster * kRaster; ++k) {
            if (NearAnEdge(*s.polygon, SampleAt(cx, cy, k % kRaster, k / kRaster)))
              dropped[static_cast<std::size_t>(k)] = true;
          }
        }
      }
    }
    covered_.assign(words_, 0);
    for (int row = 0; row < side_; ++row) {
      for (int col = 0; col < side_; ++col) {
        if (dropped[static_cast<std::size_t>((row % kRaster) * kRaster + col % kRaster)])
          Set(covered_, row, col);
      }
    }
    for (std::size_t bit = static_cast<std::size_t>(side_) * side_; bit < words_ * 64; ++bit) {
      covered_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    for (Shape& s : shapes_) {
      for (int row = 0; row < s.cellsHigh * kRaster; ++row) {
        for (int col = 0; col < s.cellsWide * kRaster; ++col) {
          const int k = (row % kRaster) * kRaster + col % kRaster;
          if (dropped[static_cast<std::size_t>(k)]) continue;
          if (Inside(*s.polygon,
                     SampleAt(col / kRaster, row / kRaster, col % kRaster, row % kRaster))) {
            s.samples.emplace_back(row, col);
          }
        }
      }
      BuildMasks(s);
    }
  }

  void Set(std::vector<std::uint64_t>& bits, int row, int col) const {
    const std::size_t bit = static_cast<std::size_t>(row) * side_ + col;
    bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }

  void BuildMasks(Shape& s) {
    std::vector<std::uint64_t> full(words_);
    for (int py = 0; py < s.positionsY; ++py) {
      for (int px = 0; px < s.positionsX; ++px) {
        std::fill(full.begin(), full.end(), 0);
        for (const auto& [row, col] : s.samples) Set(full, py * kRaster + row, px * kRaster + col);
        std::size_t first = 0;
        while (first < words_ && full[first] == 0) ++first;
        std::size_t last = words_;
        while (last > first && full[last - 1] == 0) --last;
        s.maskStart.push_back(maskWords_.size());
        s.maskFirstWord.push_back(static_cast<int>(first));
        s.maskWordCount.push_back(static_cast<int>(last - first));
        maskWords_.insert(maskWords_.end(), full.begin() + static_cast<std::ptrdiff_t>(first),
                          full.begin() + static_cast<std::ptrdiff_t>(last));
      }
    }
  }

  bool Stopped() const { return result_.solutions >= options_.maxSolutions; }

  // Places shape s at position index p when its samples are all free.
  bool TryPlace(std::size_t s, int p) {
    const Shape& shape = shapes_[s];
    const std::uint64_t* mask = maskWords_.data() + shape.maskStart[static_cast<std::size_t>(p)];
    std::uint64_t* bits = covered_.data() + shape.maskFirstWord[static_cast<std::size_t>(p)];
    const int count = shape.maskWordCount[static_cast<std::size_t>(p)];
    for (int w = 0; w < count; ++w) {
      if ((bits[w] & mask[w]) != 0) return false;
    }
    for (int w = 0; w < count; ++w) bits[w] |= mask[w];
    return true;
  }

  void Remove(std::size_t s, int p) {
    const Shape& shape = shapes_[s];
    const std::uint64_t* mask = maskWords_.data() + shape.maskStart[static_cast<std::size_t>(p)];
    std::uint64_t* bits = covered_.data() + shape.maskFirstWord[static_cast<std::size_t>(p)];
    for (int w = 0; w < shape.maskWordCount[static_cast<std::size_t>(p)]; ++w) bits[w] &= ~mask[w];
  }

  void Visit(std::size_t fromWord) {
    ++result_.effort;
    std::size_t word = fromWord;
    while (word < words_ && covered_[word] == ~std::uint64_t{0}) ++word;
    if (word == words_) return PlaceUnseen(0, 0);
    const std::size_t bit = word * 64 + static_cast<std::size_t>(std::countr_one(covered_[word]));
    const int row = static_cast<int>(bit / static_cast<std::size_t>(side_));
    const int col = static_cast<int>(bit % static_cast<std::size_t>(side_));
    for (std::size_t s = 0; s < shapes_.size() && !Stopped(); ++s) {
      const Shape& shape = shapes_[s];
      if (remaining_[s] == 0 || shape.samples.empty()) continue;
      // The first uncovered sample can only be the shape's own first one: every sample before it
      // is taken.
      const auto [firstRow, firstCol] = shape.samples.front();
      if ((row - firstRow) % kRaster != 0 || (col - firstCol) % kRaster != 0) continue;
      const int px = (col - firstCol) / kRaster;
      const int py = (row - firstRow) / kRaster;
      if (col < firstCol || row < firstRow || px >= shape.positionsX || py >= shape.positionsY)
        continue;
      const int p = py * shape.positionsX + px;
      if (!TryPlace(s, p)) continue;
      --remaining_[s];
      chosen_[s].push_back(p);
      Visit(word);
      chosen_[s].pop_back();
      ++remaining_[s];
      Remove(s, p);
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
      --remaining_[s];
      chosen_[s].push_back(p);
      PlaceUnseen(s, p + 1);
      chosen_[s].pop_back();
      ++remaining_[s];
    }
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
    result_.capped = Stopped();
  }

  const std::vector<PolygonData>& pieces_;
  std::int32_t gridSize_;
  SolveOptions options_;
  SolveResult result_;
  std::vector<Shape> shapes_;
  int side_ = 0;  // samples on a side of the board
  std::size_t words_ = 0;
  std::vector<std::uint64_t> covered_;
  std::vector<std::uint64_t> maskWords_;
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
