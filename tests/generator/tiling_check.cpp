/*
 * Judges from the JSON text alone whether a level's pieces tile its square board. LevelTilesBoard
 * shifts each piece's triangles from piece-local to board coordinates, and checks corners, winding
 * and bounds while it adds up the areas. Once every piece is read, it compares the total with the
 * board and tests the triangles pair by pair for overlap. The first check that fails ends the run
 * with false and a reason.
 */
#include "tests/generator/tiling_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/json.h"

namespace quorrel::testing {
namespace {

struct P {
  double x;
  double y;
};
using Tri = std::array<P, 3>;

// Half the cross product of two sides, so the sign gives the winding: (0,0), (1,0), (0,1) yields
// +0.5 and the reverse order -0.5.
double SignedArea(const Tri& t) {
  return ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) / 2;
}

// Separating axes: two triangles overlap in their interiors when no edge normal separates them
// by more than a rounding hair.
bool InteriorsOverlap(const Tri& a, const Tri& b) {
  constexpr double kHair = 1e-6;
  for (const Tri* t : {&a, &b}) {
    for (int i = 0; i < 3; ++i) {
      const P& p = (*t)[i];
      const P& q = (*t)[(i + 1) % 3];
      const double nx = q.y - p.y;
      const double ny = p.x - q.x;
      double aMin = 1e300, aMax = -1e300, bMin = 1e300, bMax = -1e300;
      for (const P& v : a) {
        aMin = std::min(aMin, v.x * nx + v.y * ny);
        aMax = std::max(aMax, v.x * nx + v.y * ny);
      }
      for (const P& v : b) {
        bMin = std::min(bMin, v.x * nx + v.y * ny);
        bMax = std::max(bMax, v.x * nx + v.y * ny);
      }
      // The normal is as long as its edge and is not normalised, so projected distances grow with
      // it. Scaling the hair to match keeps the tolerance comparable: an edge of length 10 allows
      // 1e-5. Triangles that merely share an edge or a corner count as separated.
      const double scale = std::max(1.0, std::hypot(nx, ny));
      if (aMax <= bMin + kHair * scale || bMax <= aMin + kHair * scale) return false;
    }
  }
  return true;
}

// Returns false so that a caller can record the reason and fail in one statement; a null `why`
// drops the text.
bool Why(std::string* why, std::string text) {
  if (why != nullptr) *why = std::move(text);
  return false;
}

}  // namespace

bool LevelTilesBoard(const std::string& levelText, std::string* why) {
  const JsonParseResult parsed = ParseJson(levelText);
  if (!parsed.ok()) return Why(why, "not JSON: " + parsed.error);
  const JsonNode& root = parsed.root;
  const int grid = root["grid_size"].AsInt();
  if (grid <= 0) return Why(why, "no grid size");
  if (root["polygons"].Count() == 0) return Why(why, "no pieces");
  std::vector<Tri> triangles;
  double area = 0;
  for (const JsonNode& piece : root["polygons"].Elements()) {
    const JsonNode& bounds = piece["bounds"];
    const JsonNode& points = piece["triangle_points"];
    if (points.Count() == 0 || points.Count() % 6 != 0) return Why(why, "bad triangle list");
    const double ox = bounds[0].AsDouble();
    const double oy = bounds[1].AsDouble();
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (std::size_t i = 0; i < points.Count(); i += 6) {
      Tri t;
      for (std::size_t k = 0; k < 3; ++k) {
        const double rx = points[i + 2 * k].AsDouble();
        const double ry = points[i + 2 * k + 1].AsDouble();
        minX = std::min(minX, rx);
        minY = std::min(minY, ry);
        maxX = std::max(maxX, rx);
        maxY = std::max(maxY, ry);
        t[k] = {ox + rx, oy + ry};
        if (t[k].x < -1e-4 || t[k].y < -1e-4 || t[k].x > grid + 1e-4 || t[k].y > grid + 1e-4) {
          return Why(why, "a corner lies off the board");
        }
      }
      const double a = SignedArea(t);
      if (a >= 0) return Why(why, "a triangle that is not clockwise or has no area");
      // Clockwise areas are negative here, so subtracting makes the total grow.
      area -= a;
      triangles.push_back(t);
    }
    // Corners are relative to the piece's origin, so they must start at 0 on both axes and reach
    // exactly the width and height in bounds[2] and bounds[3].
    if (std::fabs(minX) > 1e-5 || std::fabs(minY) > 1e-5 ||
        std::fabs(maxX - bounds[2].AsDouble()) > 1e-4 || std::fabs(maxY - bounds[3].AsDouble()) > 1e-4) {
      return Why(why, "bounds do not fit the triangles");
    }
  }
  // The tolerance grows with the board: a grid of 6 may be off by 0.036 from 36.
  if (std::fabs(area - double(grid) * grid) > 1e-3 * grid * grid) {
    return Why(why, "the pieces' area is " + std::to_string(area) + ", the board's " +
                        std::to_string(grid * grid));
  }
  // A matching area alone could hide a gap balanced by an overlap; with overlaps ruled out and all
  // corners on the board, it means full cover.
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    for (std::size_t j = i + 1; j < triangles.size(); ++j) {
      if (InteriorsOverlap(triangles[i], triangles[j])) return Why(why, "two triangles overlap");
    }
  }
  return true;
}

}  // namespace quorrel::testing
