#pragma once
// The plain search the solver is held to on small levels: every piece, in file order, at every
// whole-cell position inside the board, kept only where it overlaps no piece placed before it
// (by the game's rule or by area); a full placement fills the board when the areas add up. No
// raster, no shape classes inside the search: fills are told apart afterwards by the positions of
// each shape, so pieces of the same shape changing places count once.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "puzzle/level_check.h"
#include "puzzle/level_data.h"
#include "puzzle/placement.h"

namespace quorrel::testing {

class ExhaustiveSearch {
 public:
  // Each fill as, per piece in file order, the position it takes.
  using Fill = std::vector<std::pair<float, float>>;

  explicit ExhaustiveSearch(LevelData& level)
      : pieces_(level.PolygonDatas()), side_(level.GridSize()) {
    double area = 0;
    for (const PolygonData& p : pieces_) area += Area(p);
    fillsBoard_ = std::abs(area - static_cast<double>(side_) * side_) <= 1e-3;
    // The shape of each piece: the first earlier piece covering the same region, or itself.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      std::size_t shape = i;
      for (std::size_t j = 0; j < i && shape == i; ++j) {
        if (SameRegion(pieces_[i], pieces_[j])) shape = shapeOf_[j];
      }
      shapeOf_.push_back(shape);
    }
  }

  // The distinct fills, same-shape swaps counted once.
  std::set<std::vector<std::vector<std::pair<float, float>>>> Fills() {
    fills_.clear();
    if (fillsBoard_ && !pieces_.empty()) {
      at_.assign(pieces_.size(), {});
      Place(0);
    }
    return fills_;
  }

  // The key a fill is told apart by: per shape, its pieces' positions sorted.
  std::vector<std::vector<std::pair<float, float>>> Key(const Fill& fill) const {
    std::vector<std::vector<std::pair<float, float>>> key(pieces_.size());
    for (std::size_t i = 0; i < fill.size(); ++i) key[shapeOf_[i]].push_back(fill[i]);
    for (auto& positions : key) std::sort(positions.begin(), positions.end());
    return key;
  }

 private:
  static double Area(const PolygonData& p) {
    double area = 0;
    for (const TriangleData& t : p.triangles) area += TriangleArea(t);
    return area;
  }

  static double Overlap(const PolygonData& a, Vector2 aAt, const PolygonData& b, Vector2 bAt) {
    double area = 0;
    for (const TriangleData& ta : a.triangles) {
      for (const TriangleData& tb : b.triangles) area += TriangleIntersectionArea(ta, aAt, tb, bAt);
    }
    return area;
  }

  static bool SameRegion(const PolygonData& a, const PolygonData& b) {
    return a.gridBounds.size() == b.gridBounds.size() && std::abs(Area(a) - Area(b)) < 1e-6 &&
           std::abs(Overlap(a, {}, b, {}) - Area(a)) < 1e-6;
  }

  void Place(std::size_t piece) {
    if (piece == pieces_.size()) {
      Fill fill;
      for (const Vector2& v : at_) fill.emplace_back(v.x, v.y);
      fills_.insert(Key(fill));
      return;
    }
    const PolygonData& p = pieces_[piece];
    for (int y = 0;
         static_cast<float>(y) + p.gridBounds.height <= static_cast<float>(side_) + 1e-4f; ++y) {
      for (int x = 0;
           static_cast<float>(x) + p.gridBounds.width <= static_cast<float>(side_) + 1e-4f; ++x) {
        const Vector2 here(static_cast<float>(x), static_cast<float>(y));
        bool free = true;
        for (std::size_t q = 0; q < piece && free; ++q) {
          free = !placement::PolygonsOverlap(p, here, pieces_[q], at_[q]) &&
                 Overlap(p, here, pieces_[q], at_[q]) <= 1e-6;
        }
        if (!free) continue;
        at_[piece] = here;
        Place(piece + 1);
      }
    }
  }

  const std::vector<PolygonData>& pieces_;
  std::int32_t side_;
  bool fillsBoard_ = false;
  std::vector<std::size_t> shapeOf_;
  std::vector<Vector2> at_;
  std::set<std::vector<std::vector<std::pair<float, float>>>> fills_;
};

}  // namespace quorrel::testing
