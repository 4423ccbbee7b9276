/*
 * Judges a parsed level by its geometry and gathers the findings as text, so one run shows what is
 * wrong in several places. CheckLevel returns early for a level that did not parse; otherwise each
 * piece passes through CheckPiece, CheckPairs compares the pieces with one another, and the summed
 * triangle areas are held against the board's. Overlap areas come from clipping one triangle by
 * the edges of another in doubles. Corners are relative to their piece's bounds, so comparing two
 * pieces means adding each one's position, while work inside one piece needs no offset.
 */
#include "puzzle/level_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <utility>

#include "platform/format.h"
#include "puzzle/overlapping_pairs.h"
#include "puzzle/placement.h"

namespace quorrel {

namespace {

struct Point {
  double x;
  double y;
};

Point ToPoint(Vector2 v, Vector2 offset) {
  // Widening comes before the offset is added, so the sum is made in double precision and a large
  // offset does not eat the corner's fraction.
  return {static_cast<double>(v.x) + offset.x, static_cast<double>(v.y) + offset.y};
}

// Twice the signed area of the triangle o, a, b: positive when b lies left of o->a with y up. For
// (0,0), (1,0), (0,1) it is 1 * 1 - 0 * 0 = 1.
double Cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A convex polygon of at most 9 corners: a triangle clipped by three half-planes.
struct Clip {
  // ClipByEdge writes here without a bounds check, so the capacity must cover the worst case. Even
  // if rounding made the corners alternate between sides, 3 corners become at most 4, then 6, then
  // 9.
  std::array<Point, 12> points;
  std::size_t count = 0;
};

double PolygonArea(const Clip& c) {
  double twice = 0;
  for (std::size_t i = 0; i < c.count; ++i) {
    const Point& p = c.points[i];
    // The modulo joins the last corner to the first, closing the outline.
    const Point& q = c.points[(i + 1) % c.count];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::abs(twice) / 2;
}

// Keeps the part of `in` on the left of the directed edge a->b (counter-clockwise clipper).
Clip ClipByEdge(const Clip& in, Point a, Point b) {
  Clip out;
  for (std::size_t i = 0; i < in.count; ++i) {
    const Point& p = in.points[i];
    const Point& q = in.points[(i + 1) % in.count];
    const double sp = Cross(a, b, p);
    const double sq = Cross(a, b, q);
    // A corner exactly on the clipping line counts as inside, so triangles sharing an edge leave a
    // flat remnant with no area.
    if (sp >= 0) out.points[out.count++] = p;
    if ((sp >= 0) != (sq >= 0)) {
      // The two sides differ here, so sp - sq cannot be zero. With sp = 3 and sq = -1, t is 0.75,
      // three quarters of the way from p to q. With sp = 0 the crossing is p itself, stored twice,
      // which adds nothing to the area.
      const double t = sp / (sp - sq);
      out.points[out.count++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
    }
  }
  return out;
}

std::string Text(float value) {
  return ShortestText(value);
}

// The first few findings in key order, and how many more there were: a level with thousands of
// overlapping triangles gets a few lines and a count, not a line for each.
template <typename Finding>
struct FirstFindings {
  static constexpr std::size_t kShown = 3;
  using Key = std::pair<std::size_t, std::size_t>;
  std::vector<std::pair<Key, Finding>> shown;
  std::size_t more = 0;

  void Add(Key key, Finding finding) {
    auto at = std::upper_bound(
        shown.begin(), shown.end(), key,
        [](const Key& k, const std::pair<Key, Finding>& e) { return k < e.first; });
    // Insert first, then trim: with keys 1, 2, 4 shown, adding 3 pushes out 4 and raises the count
    // to 1. A key sorting last is dropped again at once but still counted, so the result does not
    // depend on the order in which distinct keys arrive.
    shown.insert(at, {key, finding});
    if (shown.size() > kShown) {
      shown.pop_back();
      ++more;
    }
  }
};

bool Whole(float v) {
  return v == std::floor(v);
}

// Clockwise with y up: the cross product is negative.
double Winding(const TriangleData& t) {
  const Point a = ToPoint(t.p1, {}), b = ToPoint(t.p2, {}), c = ToPoint(t.p3, {});
  return Cross(a, b, c);
}

void CheckGeneratorForm(std::int32_t index, const PolygonData& polygon,
                        const LevelCheckOptions& options, std::vector<LevelProblem>& problems) {
  const Rect& b = polygon.gridBounds;
  for (std::size_t t = 0; t < polygon.triangles.size(); ++t) {
    const TriangleData& triangle = polygon.triangles[t];
    // Corners (0,0), (1,0), (0,1) give +1 and are reported; with the last two swapped they give -1
    // and pass. The tolerance spares slivers that are flat but for rounding.
    if (options.requireClockwise && Winding(triangle) > options.tolerances.area) {
      problems.push_back(
          {index, Format("triangle {0} runs anticlockwise: the piece folds over itself", t)});
    }
    if (!options.requireWholeCorners) continue;
    for (const Vector2& p : {triangle.p1, triangle.p2, triangle.p3}) {
      // The sum is tested, not the corner alone: a corner at 0.5 in a piece at 0.5 is on the grid.
      // There is no tolerance here.
      if (!Whole(b.x + p.x) || !Whole(b.y + p.y)) {
        problems.push_back(
            {index, Format("triangle {0}: corner {1} is off the grid", t, p + b.position())});
        break;
      }
    }
  }
}

void CheckPiece(std::int32_t index, const PolygonData& polygon, float boardSize,
                const LevelCheckOptions& options, std::vector<LevelProblem>& problems) {
  const LevelCheckTolerances& tol = options.tolerances;
  const Rect& b = polygon.gridBounds;
  const float eps = tol.coordinate;
  if (polygon.triangles.empty()) problems.push_back({index, "has no triangles"});
  // The condition is negated as a whole so that a NaN size is reported too; a size of 0 passes.
  if (!(b.width >= 0 && b.height >= 0)) {
    problems.push_back(
        {index, Format("bounds have a negative size {0} x {1}", Text(b.width), Text(b.height))});
  }
  for (std::size_t t = 0; t < polygon.triangles.size(); ++t) {
    const TriangleData& triangle = polygon.triangles[t];
    for (const Vector2& p : {triangle.p1, triangle.p2, triangle.p3}) {
      // Corners count from the bounds' own origin, hence the range 0 to width and height. With a
      // width of 2 and the default tolerance, x = 2.00005 passes and 2.001 is reported.
      if (!(p.x >= -eps && p.x <= b.width + eps && p.y >= -eps && p.y <= b.height + eps)) {
        problems.push_back(
            {index, Format("triangle {0}: corner {1} lies outside the bounds {2} x {3}", t, p,
                           Text(b.width), Text(b.height))});
        // One stray corner is enough; the triangle's other corners would add lines about the same
        // fault.
        break;
      }
    }
    if (TriangleArea(triangle) <= tol.area) {
      problems.push_back({index, Format("triangle {0} has no area ({1})", t, triangle)});
    }
  }
  // The piece's own triangles must not overlap either, or its area would count twice.
  std::vector<Rect> boxes;
  // Boxes keep the order of the triangles, so the indices handed to the callback below are
  // triangle indices.
  boxes.reserve(polygon.triangles.size());
  for (const TriangleData& t : polygon.triangles) boxes.push_back(t.Bounds);
  FirstFindings<double> overlaps;
  ForEachOverlappingPair(boxes, [&](std::size_t t, std::size_t u) {
    const double area =
        TriangleIntersectionArea(polygon.triangles[t], {}, polygon.triangles[u], {});
    // The second index leads the key, so findings sort by it first; the message below swaps the
    // two back.
    if (area > tol.area) overlaps.Add({u, t}, area);
  });
  for (const auto& [pair, area] : overlaps.shown) {
    problems.push_back({index, Format("triangles {0} and {1} overlap by area {2}", pair.second,
                                      pair.first, ShortestText(static_cast<float>(area)))});
  }
  if (overlaps.more > 0) {
    problems.push_back(
        {index, overlaps.more == 1
                    ? std::string("1 more pair of its triangles overlaps")
                    : Format("{0} more pairs of its triangles overlap", overlaps.more)});
  }
  // The board snaps a piece's position to whole cells, so a piece whose solution position is off
  // them could never be put where it belongs.
  if (std::abs(b.x - RoundHalfEven(b.x)) > eps || std::abs(b.y - RoundHalfEven(b.y)) > eps) {
    problems.push_back(
        {index, Format("its solution position ({0}, {1}) is not on whole cells, where the board "
                       "can never place it",
                       Text(b.x), Text(b.y))});
  }
  // Testing the box is enough: the corners were held to the box above, so a piece passing both
  // checks lies on the board to within twice the tolerance.
  if (!(b.xMin() >= -eps && b.yMin() >= -eps && b.xMax() <= boardSize + eps &&
        b.yMax() <= boardSize + eps)) {
    problems.push_back(
        {index,
         Format("at its solution position ({0}, {1}, {2}, {3}) it lies outside the board 0..{4}",
                Text(b.x), Text(b.y), Text(b.width), Text(b.height), boardSize)});
  }
  CheckGeneratorForm(index, polygon, options, problems);
}

double OverlapArea(const PolygonData& a, const PolygonData& b) {
  // Pieces whose bounds are apart skip the loop below, which costs the product of the two triangle
  // counts.
  if (!a.gridBounds.Overlaps(b.gridBounds)) return 0;
  double area = 0;
  for (const TriangleData& ta : a.triangles) {
    for (const TriangleData& tb : b.triangles) {
      // The sum is the true shared area as long as neither piece's own triangles overlap;
      // otherwise the doubled part counts again. CheckPiece reports such pieces separately.
      area += TriangleIntersectionArea(ta, a.gridBounds.position(), tb, b.gridBounds.position());
    }
  }
  return area;
}

// How two pieces meet at their solution positions when they overlap.
struct PairOverlap {
  bool edgesCross = false;
  double area = 0;
};

void CheckPairs(const std::vector<PolygonData>& polygons, const LevelCheckTolerances& tol,
                std::vector<LevelProblem>& problems) {
  std::vector<Rect> boxes;
  boxes.reserve(polygons.size());
  for (const PolygonData& p : polygons) boxes.push_back(p.gridBounds);
  // Per piece, the overlaps with pieces of lower index, the lowest first.
  std::vector<FirstFindings<PairOverlap>> found(polygons.size());
  ForEachOverlappingPair(boxes, [&](std::size_t i, std::size_t j) {
    const PolygonData& a = polygons[i];
    const PolygonData& b = polygons[j];
    PairOverlap overlap;
    overlap.edgesCross =
        placement::PolygonsOverlap(b, b.gridBounds.position(), a, a.gridBounds.position());
    overlap.area = OverlapArea(a, b);
    // Either test alone makes a finding. It is filed under j, so the clash is reported against
    // that piece and not repeated for i; the key's second half is a constant 0.
    if (overlap.edgesCross || overlap.area > tol.area) found[j].Add({i, 0}, overlap);
  });
  // Going through the pieces by index puts the messages in piece order, whatever order the pairs
  // were found in.
  for (std::size_t j = 0; j < polygons.size(); ++j) {
    const auto piece = static_cast<std::int32_t>(j);
    for (const auto& [key, overlap] : found[j].shown) {
      const std::size_t i = key.first;
      if (overlap.edgesCross) {
        problems.push_back({piece, Format("edges cross piece {0} at their solution positions", i)});
      }
      // Separate from the edge test above, so one pair can yield two lines.
      if (overlap.area > tol.area) {
        problems.push_back(
            {piece, Format("overlaps piece {0} by area {1} at their solution positions", i,
                           ShortestText(static_cast<float>(overlap.area)))});
      }
    }
    if (found[j].more > 0) {
      problems.push_back({piece, Format("overlaps {0} more piece{1} at their solution positions",
                                        found[j].more, found[j].more == 1 ? "" : "s")});
    }
  }
}

}  // namespace

std::string LevelProblem::ToString() const {
  return piece == kWholeLevel ? text : Format("piece {0}: {1}", piece, text);
}

double TriangleArea(const TriangleData& t) {
  const Point a = ToPoint(t.p1, {}), b = ToPoint(t.p2, {}), c = ToPoint(t.p3, {});
  // Taking the absolute value makes winding irrelevant: (0,0), (2,0), (0,2) has a cross product of
  // 4 and an area of 2 either way round.
  return std::abs(Cross(a, b, c)) / 2;
}

// Starts from a and cuts it by each edge of b in turn. For (0,0), (2,0), (0,2) and the same
// triangle moved by (1,0), the first two edges cut nothing and the third keeps x >= 1, leaving
// (1,0), (2,0), (1,1) with area 0.5.
double TriangleIntersectionArea(const TriangleData& a, Vector2 aOffset, const TriangleData& b,
                                Vector2 bOffset) {
  Point pa[3] = {ToPoint(a.p1, aOffset), ToPoint(a.p2, aOffset), ToPoint(a.p3, aOffset)};
  Point pb[3] = {ToPoint(b.p1, bOffset), ToPoint(b.p2, bOffset), ToPoint(b.p3, bOffset)};
  // Degenerate triangles cover nothing; winding is free in the file, the clipper wants it
  // counter-clockwise.
  const double wa = Cross(pa[0], pa[1], pa[2]);
  const double wb = Cross(pb[0], pb[1], pb[2]);
  // Only an exact zero stops here; a nearly flat triangle goes on and yields a tiny area, which
  // callers weigh against their tolerance.
  if (wa == 0 || wb == 0) return 0;
  if (wa < 0) std::swap(pa[1], pa[2]);
  if (wb < 0) std::swap(pb[1], pb[2]);
  Clip clip;
  for (const Point& p : pa) clip.points[clip.count++] = p;
  for (int e = 0; e < 3 && clip.count > 0; ++e) clip = ClipByEdge(clip, pb[e], pb[(e + 1) % 3]);
  return clip.count < 3 ? 0 : PolygonArea(clip);
}

std::vector<LevelProblem> CheckLevel(LevelData& level, const LevelCheckOptions& options) {
  const LevelCheckTolerances& tolerances = options.tolerances;
  std::vector<LevelProblem> problems;
  // This call also parses the file if need be. Without pieces the later checks could add nothing
  // but a misleading complaint about tiling, so the parse error stands alone.
  if (!level.IsPlayable()) {
    problems.push_back({LevelProblem::kWholeLevel, level.ParseError()});
    return problems;
  }
  const std::vector<PolygonData>& polygons = level.PolygonDatas();
  const auto boardSize = static_cast<float>(level.GridSize());
  double area = 0;
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    CheckPiece(static_cast<std::int32_t>(i), polygons[i], boardSize, options, problems);
    for (const TriangleData& t : polygons[i].triangles) area += TriangleArea(t);
  }
  CheckPairs(polygons, tolerances, problems);
  const double boardArea = static_cast<double>(level.GridSize()) * level.GridSize();
  // Equal sums do not prove a tiling by themselves, since an overlap could make up for a gap of
  // the same size. The overlap and board checks above close that hole.
  if (std::abs(area - boardArea) > tolerances.tiling) {
    problems.push_back(
        {LevelProblem::kWholeLevel,
         Format("the pieces' areas add up to {0}, the board's is {1}, so they do not tile it",
                ShortestText(area), ShortestText(boardArea))});
  }
  return problems;
}

Result<void> CheckPlayable(LevelData& level) {
  if (!level.IsPlayable()) return Error{level.ParseError()};
  // Default options leave the generator's winding and whole-corner rules off, so a level breaking
  // just those still counts as playable.
  const std::vector<LevelProblem> problems = CheckLevel(level);
  if (problems.empty()) return {};
  if (problems.size() == 1) return Error{problems.front().ToString()};
  return Error{
      Format("{0} (and {1} more problems)", problems.front().ToString(), problems.size() - 1)};
}

std::vector<LevelProblem> CheckLevelText(const std::string& text,
                                         const LevelCheckOptions& options) {
  // The level lives for this call alone; the problems own their text, so they can outlive it.
  LevelData level(MakeTextResource("level", text), "level", 0);
  return CheckLevel(level, options);
}

}  // namespace quorrel
