/*
 * Decides whether a level's triangles tile its square board exactly. The level's JSON is read
 * piece by piece, and each triangle goes through BoardCover::Add, which checks it alone and sums
 * its area. Tiles then runs once, after the last Add, and compares that sum with the board before
 * looking for overlapping pairs. Both steps are needed: an overlap can make up for a gap in the
 * sum, and pieces without overlap can still leave a gap.
 */
#include "tests/common/tiling_oracle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/format.h"
#include "platform/json.h"

namespace quorrel {
namespace {

struct Corner {
  double x;
  double y;
};

struct Triangle {
  std::array<Corner, 3> c;
  double minX, minY, maxX, maxY;
};

// Slack for rounding. Overlap uses it as a distance in cells, Add as a bound on a doubled area.
constexpr double kHair = 1e-6;

// Separating axes of two triangles; touching along an edge or at a corner is no overlap.
bool Overlap(const Triangle& a, const Triangle& b) {
  for (const Triangle* t : {&a, &b}) {
    for (std::size_t i = 0; i < 3; ++i) {
      const Corner& p = t->c[i];
      const Corner& q = t->c[(i + 1) % 3];
      // Dividing by the edge's length makes the projections below distances in cells, so kHair
      // means the same for short and long edges. The length is not zero, because Add has refused
      // triangles without area.
      const double length = std::hypot(q.y - p.y, p.x - q.x);
      const double nx = (q.y - p.y) / length;
      const double ny = (p.x - q.x) / length;
      double aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
      for (const Corner& v : a.c) {
        aMin = std::min(aMin, v.x * nx + v.y * ny);
        aMax = std::max(aMax, v.x * nx + v.y * ny);
      }
      for (const Corner& v : b.c) {
        bMin = std::min(bMin, v.x * nx + v.y * ny);
        bMax = std::max(bMax, v.x * nx + v.y * ny);
      }
      // One axis on which the two ranges at most touch is enough to prove the triangles apart. If
      // none of the six edge normals gives one, they overlap.
      if (aMax <= bMin + kHair || bMax <= aMin + kHair) return false;
    }
  }
  return true;
}

bool Whole(double v) {
  return v == std::floor(v);
}

// Corners of every piece at its solution position, checked as they are taken in.
class BoardCover {
 public:
  explicit BoardCover(int gridSize) : side_(gridSize) {}

  Result<void> Add(std::size_t piece, const std::array<Corner, 3>& corners,
                   bool requireWholeCells) {
    Triangle t{};
    t.c = corners;
    for (const Corner& c : t.c) {
      if (c.x < 0 || c.y < 0 || c.x > side_ || c.y > side_) {
        return Error{Format("piece {0} has a corner off the board", piece)};
      }
      if (requireWholeCells && !(Whole(c.x) && Whole(c.y))) {
        return Error{Format("piece {0} has a corner off the grid", piece)};
      }
    }
    // Clockwise with y up: the cross product is negative.
    const double cross = (t.c[1].x - t.c[0].x) * (t.c[2].y - t.c[0].y) -
                         (t.c[2].x - t.c[0].x) * (t.c[1].y - t.c[0].y);
    // Anything above -kHair is refused, and the message then tells a flat triangle (within kHair
    // of zero) from one wound the other way.
    if (cross > -kHair) {
      return Error{Format(
          cross > kHair ? "piece {0} folds over itself" : "piece {0} has a triangle without area",
          piece)};
    }
    // The cross product is minus twice the area: corners (0,0), (0,1), (1,0) give -1, which adds
    // 0.5 here.
    area_ -= cross / 2;
    t.minX = std::min({t.c[0].x, t.c[1].x, t.c[2].x});
    t.maxX = std::max({t.c[0].x, t.c[1].x, t.c[2].x});
    t.minY = std::min({t.c[0].y, t.c[1].y, t.c[2].y});
    t.maxY = std::max({t.c[0].y, t.c[1].y, t.c[2].y});
    triangles_.push_back(t);
    return {};
  }

  // The pieces cover the board's area and no two triangles overlap.
  Result<void> Tiles() {
    // The tolerance grows with the board: a board of side 2 may be off by 0.0004 of its 4 cells.
    if (std::fabs(area_ - side_ * side_) > 1e-4 * side_ * side_) {
      return Error{Format("the pieces cover {0} of the board's {1} cells", area_, side_ * side_)};
    }
    std::sort(triangles_.begin(), triangles_.end(),
              [](const Triangle& a, const Triangle& b) { return a.minX < b.minX; });
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
      // The triangles are sorted by left edge, so the first one that starts at or past the right
      // edge of triangle i ends the search; those after it start no further left.
      for (std::size_t j = i + 1; j < triangles_.size() && triangles_[j].minX < triangles_[i].maxX;
           ++j) {
        if (triangles_[j].minY >= triangles_[i].maxY || triangles_[i].minY >= triangles_[j].maxY) {
          continue;
        }
        if (Overlap(triangles_[i], triangles_[j])) return Error{"two pieces overlap"};
      }
    }
    return {};
  }

 private:
  double side_;
  double area_ = 0;
  std::vector<Triangle> triangles_;
};

}  // namespace

Result<void> LevelTextTilesBoard(const std::string& levelText, bool requireWholeCells) {
  return LevelDocumentTilesBoard(ParseJson(levelText), requireWholeCells);
}

Result<void> LevelDocumentTilesBoard(const Result<JsonNode>& parsed, bool requireWholeCells) {
  if (!parsed.ok()) return Error{"the level text is not JSON: " + parsed.error()};
  const JsonNode& root = parsed.value();
  const int gridSize = root["grid_size"].AsInt();
  if (gridSize <= 0) return Error{"the level has no board"};
  const auto& pieces = root["polygons"].Elements();
  if (pieces.empty()) return Error{"the level has no pieces"};
  BoardCover cover(gridSize);
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    const JsonNode& bounds = pieces[piece]["bounds"];
    const auto& points = pieces[piece]["triangle_points"].Elements();
    // A triangle takes six numbers, x and y for each of three corners, so a count such as 8 leaves
    // one incomplete.
    if (points.empty() || points.size() % 6 != 0) {
      return Error{Format("piece {0} has no whole triangles", piece)};
    }
    const double ox = bounds[0].AsFloat();
    const double oy = bounds[1].AsFloat();
    for (std::size_t i = 0; i < points.size(); i += 6) {
      std::array<Corner, 3> corners{};
      for (std::size_t k = 0; k < 3; ++k) {
        // Points are relative to the piece's first two bounds. In the second triangle (i = 6)
        // corner k = 1 reads entries 8 and 9.
        corners[k] = {ox + points[i + 2 * k].AsFloat(), oy + points[i + 2 * k + 1].AsFloat()};
      }
      QUORREL_TRY(cover.Add(piece, corners, requireWholeCells));
    }
  }
  return cover.Tiles();
}

}  // namespace quorrel
