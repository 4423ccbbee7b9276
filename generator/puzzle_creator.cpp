/*
 * Makes a puzzle by dividing a square among random lattice sites. The Voronoi edges become
 * polygons that share edge objects, cells left open at the square's border are closed along it,
 * the points are snapped to the grid, and copies and collapsed edges are then dropped. These steps
 * run in that order on one Puzzle, which owns all the objects; the lists hold pointers, so a moved
 * point is seen by each edge and polygon that refers to it. Failures travel up as Result errors,
 * while a border walk blocked by another piece is an empty optional, which lets the other
 * direction be tried.
 */
#include "generator/puzzle_creator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "generator/point_index.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quorrel {
namespace {

// Lattice points strictly inside the square, drawn without repetition: draw k takes the k-th
// candidate still left of the x-major list (1, 1), (1, 2), ... The few taken ones are kept in
// order instead of erasing them from a list of numShapes² candidates.
void DrawSites(Puzzle& puzzle, int numShapes, RandomSource& random) {
  const auto side = static_cast<std::int64_t>(numShapes);
  std::vector<std::int64_t> taken;  // candidate positions, ascending
  taken.reserve(static_cast<std::size_t>(numShapes));
  for (int id = 0; id < numShapes; ++id) {
    const int left = static_cast<int>(side * side - static_cast<std::int64_t>(taken.size()));
    std::int64_t position = random.Range(0, left);
    // Steps the drawn rank over the taken positions. With numShapes 3, taken {2, 5} and rank 4: 2
    // <= 4 makes it 5, 5 <= 5 makes it 6, so candidate 6 is used, the site (3, 1). Inserting at
    // the place where the loop stopped keeps the list ascending, which the loop relies on.
    auto next = taken.begin();
    for (; next != taken.end() && *next <= position; ++next) ++position;
    taken.insert(next, position);
    const auto x = static_cast<double>(position / side + 1);
    const auto y = static_cast<double>(position % side + 1);
    puzzle.fortuneSites.push_back({id, x, y});
  }
}

bool HasEndBelowZero(const std::vector<VoronoiEdge>& edges) {
  return std::any_of(edges.begin(), edges.end(), [](const VoronoiEdge& e) {
    return e.start.x < 0 || e.start.y < 0 || e.end.x < 0 || e.end.y < 0;
  });
}

// Narrows to single precision before searching, because listed points are stored that way. A new
// point is not listed or indexed here; AddEdge does that, so a point made for an edge that is then
// skipped never enters the puzzle's list.
Point2D* FindOrMakePoint(Puzzle& puzzle, const PointIndex& index, const VoronoiPoint& at) {
  const auto x = static_cast<float>(at.x);
  const auto y = static_cast<float>(at.y);
  Point2D* found = index.Find(x, y);
  return found != nullptr ? found : puzzle.NewPoint(x, y);
}

// Accepts the bounds in either order and excludes both, so a point at an end of a side does not
// count as on it.
bool StrictlyBetween(float v, float a, float b) {
  return (v > a && v < b) || (v > b && v < a);
}

}  // namespace

Result<std::unique_ptr<Puzzle>> PuzzleCreator::CreatePuzzle(int numShapes, RandomSource& random,
                                                            SnapMethod snapping, int snapPasses,
                                                            SnapRules rules) {
  if (numShapes < 1 || numShapes > kMaxShapes) {
    return Error{Format("a puzzle has 1 to {0} pieces, not {1}", kMaxShapes, numShapes)};
  }
  auto puzzle = std::make_unique<Puzzle>();
  // Sites have coordinates 1 to numShapes, so a square one unit larger keeps them off its border.
  puzzle->gridSize = numShapes + 1;
  puzzle->snapRules = rules;
  const VoronoiBounds bounds{0, 0, static_cast<double>(puzzle->gridSize),
                             static_cast<double>(puzzle->gridSize)};
  bool haveDiagram = false;
  // Each attempt draws new sites from the same random source, so a rejected diagram also advances
  // the sequence. A failed computation and an end below zero each use up one attempt.
  for (int attempt = 0; attempt < kMaxDiagramAttempts && !haveDiagram; ++attempt) {
    puzzle->Clear();
    DrawSites(*puzzle, numShapes, random);
    Result<std::vector<VoronoiEdge>> edges = ComputeVoronoiEdges(puzzle->fortuneSites, bounds);
    if (!edges) continue;
    puzzle->vEdges = std::move(edges).value();
    if (HasEndBelowZero(puzzle->vEdges)) {
      log::Warning("Fail");
      continue;
    }
    haveDiagram = true;
  }
  if (!haveDiagram) {
    return Error{Format("no usable Voronoi diagram for {0} pieces after {1} attempts", numShapes,
                        kMaxDiagramAttempts)};
  }
  QUORREL_TRY(BuildFromDiagram(*puzzle, snapping, snapPasses));
  return puzzle;
}

namespace {

// Compares exactly, without the tolerance used elsewhere: 2.0000002 counts as off the grid. A
// point off in both coordinates counts once.
std::ptrdiff_t CountOffGrid(const std::vector<Point2D*>& points) {
  return std::count_if(points.begin(), points.end(), [](const Point2D* p) {
    return p->x != std::round(p->x) || p->y != std::round(p->y);
  });
}

}  // namespace

// Needs gridSize and vEdges filled in. Borders are closed before snapping because the closing
// recognises a side by coordinates that match 0 or the grid size, and the cleanup comes last
// because moved points can come to coincide.
Result<void> PuzzleCreator::BuildFromDiagram(Puzzle& puzzle, SnapMethod snapping, int snapPasses) {
  PopulatePolygons(puzzle, puzzle.vEdges);
  QUORREL_TRY(ConnectBorderLines(puzzle));
  auto snap = [&] {
    return snapping == SnapMethod::Fast ? SnapPointsToGrid(puzzle)
                                        : SnapPointsToGridStraightforward(puzzle);
  };
  QUORREL_TRY(snap());
  // A pass over points that are all on the grid moves nothing, so puzzles that one pass snaps
  // whole come out the same whatever the number of passes.
  std::ptrdiff_t offGrid = CountOffGrid(puzzle.points);
  // The snap above was pass 0, so snapPasses 3 allows two more here, and 1 or less allows none. An
  // unchanged count of points off the grid ends the loop early.
  for (int pass = 1; pass < std::min(snapPasses, kMaxSnapPasses) && offGrid > 0; ++pass) {
    QUORREL_TRY(snap());
    const std::ptrdiff_t left = CountOffGrid(puzzle.points);
    if (left == offGrid) break;
    offGrid = left;
  }
  RemovePoints(puzzle);
  return {};
}

// Makes one polygon per site and one edge object per usable diagram edge, given to the polygons on
// both sides. Polygons are looked up before the length test, so a site is listed even if all its
// edges are skipped.
void PuzzleCreator::PopulatePolygons(Puzzle& puzzle, const std::vector<VoronoiEdge>& vEdges) {
  std::vector<Polygon*> bySite;  // in the order the ids were first met
  std::unordered_map<int, Polygon*> polygonOfSite;
  auto polygonFor = [&](int site) {
    auto [it, added] = polygonOfSite.emplace(site, nullptr);
    if (added) {
      it->second = puzzle.NewPolygon();
      bySite.push_back(it->second);
    }
    return it->second;
  };
  // The puzzle's points so far, found by position as Puzzle::GetPoint would find them.
  PointIndex index;
  for (Point2D* point : puzzle.points) index.Add(point);
  for (const VoronoiEdge& v : vEdges) {
    Polygon* left = polygonFor(v.leftSite);
    Polygon* right = polygonFor(v.rightSite);
    Point2D* start = FindOrMakePoint(puzzle, index, v.start);
    Point2D* end = FindOrMakePoint(puzzle, index, v.end);
    if (start->Equals(*end)) continue;  // zero length, or equal once in single precision
    Edge2D* edge = puzzle.NewEdge(start, end, false);
    AddEdge(puzzle, index, edge);
    left->AddEdge(edge);
    right->AddEdge(edge);
  }
  // Follows the order in which sites were met rather than the hash map's, so the order of the
  // pieces depends on the diagram alone.
  for (Polygon* polygon : bySite) puzzle.polygons.push_back(polygon);
}

// Closes each open cell in two stages: ends on one side of the square are joined directly, then
// the remaining ends are joined by walks around corners. Two ends need one walk; four are first
// split into pairs. Order matters: corners given to an earlier cell are in its points and block
// the walks of later cells.
Result<void> PuzzleCreator::ConnectBorderLines(Puzzle& puzzle) {
  const auto size = static_cast<float>(puzzle.gridSize);
  for (std::size_t index = 0; index < puzzle.polygons.size(); ++index) {
    Polygon& polygon = *puzzle.polygons[index];
    std::vector<Point2D*> unconnected;
    if (IsPolygonClosed(polygon, unconnected)) continue;
    ConnectSameLinePoints(puzzle, polygon, unconnected);
    if (unconnected.size() == 4) {
      Result<std::vector<PointPair>> pairs = GetUnconnectedPointPairs(polygon, unconnected);
      QUORREL_TRY(pairs);
      for (const auto& [p1, p2] : pairs.value()) {
        QUORREL_TRY(ConnectPolygon(puzzle, polygon, p1, p2, size));
      }
    } else if (unconnected.size() == 2) {
      QUORREL_TRY(ConnectPolygon(puzzle, polygon, unconnected[0], unconnected[1], size));
    }
  }
  return {};
}

std::string PuzzleCreator::GroupingKey(const Point2D& point) {
  // Shortest round-trip text: equal coordinates always give equal keys.
  return ShortestText(point.x) + "_" + ShortestText(point.y);
}

// Packs the bits of x above those of y, so (1, 2) gives 0x3f80000040000000. Matching is exact,
// unlike Equals: nearly equal points get different keys, and so do 0 and -0.
std::uint64_t PuzzleCreator::GroupingBits(const Point2D& point) {
  // Every NaN has the one text of its sign, whatever its payload.
  const auto bits = [](float v) {
    if (std::isnan(v)) v = std::copysign(std::numeric_limits<float>::quiet_NaN(), v);
    return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v));
  };
  return bits(point.x) << 32 | bits(point.y);
}

// A linear search keeps the groups in the order their points were first met, and that order
// decides how open ends are paired later.
void PuzzleCreator::IsPolygonClosedHelper(PointGroups& pointMap, Point2D* point) {
  const std::uint64_t key = GroupingBits(*point);
  for (auto& group : pointMap.groups) {
    if (group.key == key) {
      ++group.count;
      return;
    }
  }
  pointMap.groups.push_back({key, point, 1});
}

// In a closed ring each corner ends two edges, so a corner counted once is an open end. Edges A-B
// and B-C give A 1, B 2, C 1, and report A and C. The output list is emptied first, and a polygon
// without edges counts as closed.
bool PuzzleCreator::IsPolygonClosed(const Polygon& polygon,
                                    std::vector<Point2D*>& unconnectedPoints) {
  PointGroups pointMap;
  pointMap.groups.reserve(polygon.edges.size() + 1);
  for (Edge2D* edge : polygon.edges) {
    IsPolygonClosedHelper(pointMap, edge->point1);
    IsPolygonClosedHelper(pointMap, edge->point2);
  }
  unconnectedPoints.clear();
  for (const auto& group : pointMap.groups) {
    if (group.count == 1) unconnectedPoints.push_back(group.first);
  }
  return unconnectedPoints.empty();
}

// Joins pairs of open ends that lie on the same side of the square with one border edge and
// removes both from the list. What is left needs a walk around at least one corner.
void PuzzleCreator::ConnectSameLinePoints(Puzzle& puzzle, Polygon& polygon,
                                          std::vector<Point2D*>& unconnectedPoints) {
  const auto size = static_cast<float>(puzzle.gridSize);
  std::size_t i = 0;
  while (i < unconnectedPoints.size()) {
    bool joined = false;
    for (std::size_t j = i + 1; j < unconnectedPoints.size(); ++j) {
      const Point2D& p1 = *unconnectedPoints[i];
      const Point2D& p2 = *unconnectedPoints[j];
      // Near 0 the tolerance is practically exact, so an end at x = 0.0001 is not on the left
      // side, whereas near the grid size a relative gap under one millionth passes.
      const bool sameUpright =
          NearlyEqual(p1.x, p2.x) && (NearlyEqual(p1.x, 0) || NearlyEqual(p1.x, size));
      const bool sameLevel =
          NearlyEqual(p1.y, p2.y) && (NearlyEqual(p1.y, 0) || NearlyEqual(p1.y, size));
      if (!sameUpright && !sameLevel) continue;
      Edge2D* edge = puzzle.NewEdge(unconnectedPoints[i], unconnectedPoints[j], true);
      // The ends are already among the points, having come from edges added earlier, so only the
      // edge lists grow.
      polygon.edges.push_back(edge);
      puzzle.edges.push_back(edge);
      // The later index goes first; erasing i first would shift the element at j.
      unconnectedPoints.erase(unconnectedPoints.begin() + static_cast<std::ptrdiff_t>(j));
      unconnectedPoints.erase(unconnectedPoints.begin() + static_cast<std::ptrdiff_t>(i));
      joined = true;
      break;
    }
    // After a join another end has moved into place i, so i advances only when nothing was joined.
    // Joining 0 and 2 of [a, b, c, d] leaves [b, d], and b is tried next.
    if (!joined) ++i;
  }
}

// Pairs the first open end with the first later one it shares no edge with, since two ends of a
// single edge belong to different gaps. With ends a, b, c, d and an edge a-b, a goes with c, then
// b with d; if b and d share an edge, that is an error. The list is taken by value because the
// loop consumes it.
Result<std::vector<PointPair>> PuzzleCreator::GetUnconnectedPointPairs(
    const Polygon& polygon, std::vector<Point2D*> unconnectedPoints) {
  auto joined = [&](const Point2D& p, const Point2D& q) {
    return std::any_of(polygon.edges.begin(), polygon.edges.end(), [&](const Edge2D* e) {
      return (e->point1->Equals(p) && e->point2->Equals(q)) ||
             (e->point1->Equals(q) && e->point2->Equals(p));
    });
  };
  auto removeFirstEqual = [&](const Point2D* p) {
    auto it = std::find_if(unconnectedPoints.begin(), unconnectedPoints.end(),
                           [&](const Point2D* q) { return q->Equals(*p); });
    if (it != unconnectedPoints.end()) unconnectedPoints.erase(it);
  };
  std::vector<PointPair> pairs;
  while (!unconnectedPoints.empty()) {
    Point2D* p = unconnectedPoints.front();
    Point2D* partner = nullptr;
    for (std::size_t k = 1; k < unconnectedPoints.size() && partner == nullptr; ++k) {
      if (!joined(*p, *unconnectedPoints[k])) partner = unconnectedPoints[k];
    }
    // Without a partner the pairing cannot go on; the cell cannot be closed.
    if (partner == nullptr) {
      return Error{Format("no partner to pair the open end {0} with", p->ToString())};
    }
    pairs.emplace_back(p, partner);
    removeFirstEqual(p);
    removeFirstEqual(partner);
  }
  return pairs;
}

// Closes one gap of the polygon with border edges along the path found. Nothing is added to the
// polygon if no path is free.
Result<void> PuzzleCreator::ConnectPolygon(Puzzle& puzzle, Polygon& polygon, Point2D* point1,
                                           Point2D* point2, float puzzleSize) {
  std::vector<Polygon*> others;
  others.reserve(puzzle.polygons.size());
  for (Polygon* p : puzzle.polygons) {
    // The polygon itself is left out, or its own points on the border would block its walk.
    if (p != &polygon) others.push_back(p);
  }
  Result<std::optional<std::vector<Point2D*>>> walk =
      GetPointPath(puzzle, others, point1, point2, puzzleSize);
  QUORREL_TRY(walk);
  const std::optional<std::vector<Point2D*>>& path = walk.value();
  if (!path) {
    return Error{
        Format("no free border path from {0} to {1}", point1->ToString(), point2->ToString())};
  }
  // A path holds at least its two ends, so this cannot underflow. The path A, C, D, B adds the
  // edges A-C, C-D and D-B and appends C, C, D, D; A and B are skipped as they are listed already.
  const std::size_t last = path->size() - 1;
  for (std::size_t i = 0; i + 1 < path->size(); ++i) {
    Edge2D* edge = puzzle.NewEdge((*path)[i], (*path)[i + 1], true);
    polygon.edges.push_back(edge);
    puzzle.edges.push_back(edge);
    // Direct appends: inner points land twice and RemovePoints drops the copies at the end.
    if (i > 0) {
      polygon.points.push_back((*path)[i]);
      puzzle.points.push_back((*path)[i]);
    }
    if (i + 1 != last) {
      polygon.points.push_back((*path)[i + 1]);
      puzzle.points.push_back((*path)[i + 1]);
    }
  }
  return {};
}

// Tries clockwise first and counter-clockwise only if that way is blocked. An error is returned at
// once, so it must not be confused with the empty optional.
Result<std::optional<std::vector<Point2D*>>> PuzzleCreator::GetPointPath(
    Puzzle& puzzle, const std::vector<Polygon*>& polygons, Point2D* point1, Point2D* point2,
    float puzzleSize) {
  auto path = GetPathAlongBorder(puzzle, polygons, point1, point2, puzzleSize, true);
  if (!path || path.value()) return path;
  return GetPathAlongBorder(puzzle, polygons, point1, point2, puzzleSize, false);
}

// Walks from corner to corner until the target lies on the stretch ahead. In a square of size 4,
// clockwise from (1, 4) to (4, 2), the corner (4, 4) is passed and (4, 0) lies beyond the target,
// giving the path (1, 4), (4, 4), (4, 2).
Result<std::optional<std::vector<Point2D*>>> PuzzleCreator::GetPathAlongBorder(
    Puzzle& puzzle, const std::vector<Polygon*>& polygons, Point2D* point1, Point2D* point2,
    float puzzleSize, bool clockwise) {
  std::vector<Point2D*> path{point1};
  Point2D* current = point1;
  // A walk passes each of the four corners at most once; a fifth means the target is off the
  // border and would never be reached.
  for (int corners = 0;; ++corners) {
    Point2D* corner = clockwise ? GetNextCornerClockwise(puzzle, *current, puzzleSize)
                                : GetNextCornerCounterClockwise(puzzle, *current, puzzleSize);
    if (corner == nullptr) {
      return Error{Format("the point {0} lies on no side of the square", current->ToString())};
    }
    // Tested before the blocking check, because pieces lying past the target on this side must not
    // stop the walk.
    if (IsPointOnLine(*point2, *current, *corner) || corner->Equals(*point2)) break;
    if (corners == 4) {
      return Error{Format("the border walk from {0} never reaches {1}", point1->ToString(),
                          point2->ToString())};
    }
    // The stretch test leaves out its ends, so the corner needs a check of its own.
    if (IsPointOnLine(polygons, *current, *corner) || AnyPolygonContainPoint(polygons, *corner)) {
      return std::optional<std::vector<Point2D*>>();
    }
    path.push_back(corner);
    current = corner;
  }
  // Checks just the last stretch up to the target. The target may itself belong to a neighbour and
  // does not block, as ends are excluded.
  if (IsPointOnLine(polygons, *current, *point2)) return std::optional<std::vector<Point2D*>>();
  path.push_back(point2);
  return std::optional<std::vector<Point2D*>>(std::move(path));
}

// A corner lies on two sides, and the strict second comparisons choose the one that leads onward:
// (s, s) fails p.x < s and falls to the next rule, giving (s, 0). Each call makes a new point,
// which stays unlisted unless the path uses it.
Point2D* PuzzleCreator::GetNextCornerClockwise(Puzzle& puzzle, const Point2D& p, float s) {
  if (NearlyEqual(p.y, s) && p.x < s) return puzzle.NewPoint(s, s);
  if (NearlyEqual(p.x, s) && p.y > 0) return puzzle.NewPoint(s, 0);
  if (NearlyEqual(p.y, 0) && p.x > 0) return puzzle.NewPoint(0, 0);
  if (NearlyEqual(p.x, 0) && p.y < s) return puzzle.NewPoint(0, s);
  return nullptr;
}

// The mirror of the clockwise rules, with the tests ordered and bounded so that (0, s) leads to
// (0, 0) rather than back to itself.
Point2D* PuzzleCreator::GetNextCornerCounterClockwise(Puzzle& puzzle, const Point2D& p, float s) {
  if (NearlyEqual(p.y, s) && p.x > 0) return puzzle.NewPoint(0, s);
  if (NearlyEqual(p.x, 0) && p.y > 0) return puzzle.NewPoint(0, 0);
  if (NearlyEqual(p.y, 0) && p.x < s) return puzzle.NewPoint(s, 0);
  if (NearlyEqual(p.x, s) && p.y < s) return puzzle.NewPoint(s, s);
  return nullptr;
}

// Handles only upright and level lines, as the square's sides are; a sloping line gives false.
bool PuzzleCreator::IsPointOnLine(const Point2D& point, const Point2D& linePoint1,
                                  const Point2D& linePoint2) {
  if (NearlyEqual(linePoint1.x, linePoint2.x)) {
    return NearlyEqual(point.x, linePoint1.x) &&
           StrictlyBetween(point.y, linePoint1.y, linePoint2.y);
  }
  if (NearlyEqual(linePoint1.y, linePoint2.y)) {
    return NearlyEqual(point.y, linePoint1.y) &&
           StrictlyBetween(point.x, linePoint1.x, linePoint2.x);
  }
  return false;
}

bool PuzzleCreator::IsPointOnLine(const std::vector<Polygon*>& polygons, const Point2D& linePoint1,
                                  const Point2D& linePoint2) {
  for (const Polygon* polygon : polygons) {
    for (const Point2D* p : polygon->points) {
      if (IsPointOnLine(*p, linePoint1, linePoint2)) return true;
    }
  }
  return false;
}

bool PuzzleCreator::AnyPolygonContainPoint(const std::vector<Polygon*>& polygons,
                                           const Point2D& point) {
  return std::any_of(polygons.begin(), polygons.end(),
                     [&](const Polygon* polygon) { return polygon->Contains(point); });
}

// Compares by position, so a separate edge object with equal ends counts too. The search ends at
// two, in list order.
std::vector<Polygon*> PuzzleCreator::GetPolygonsWithEdge(const Edge2D& edge,
                                                         const std::vector<Polygon*>& polygons) {
  std::vector<Polygon*> found;
  for (Polygon* polygon : polygons) {
    const bool has = std::any_of(polygon->edges.begin(), polygon->edges.end(),
                                 [&](const Edge2D* e) { return e->Equals(edge); });
    if (!has) continue;
    found.push_back(polygon);
    if (found.size() == 2) break;
  }
  return found;
}

void PuzzleCreator::RemovePoints(std::vector<Point2D*>& points) {
  // An entry goes when a survivor before it equals it, which is what removing, for each entry in
  // order, every later one equal to it leaves. A piece's few corners are compared with each
  // survivor; a long list looks its survivors up by position.
  constexpr std::size_t kShortList = 24;
  if (points.size() <= kShortList) {
    // Compacts in place: next never passes the entry being read, so no unread entry is
    // overwritten. [A, B, A, C] becomes [A, B, C], keeping the first of equals and the order.
    std::size_t next = 0;
    for (Point2D* point : points) {
      const bool seen =
          std::any_of(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(next),
                      [&](const Point2D* kept) { return kept->Equals(*point); });
      if (!seen) points[next++] = point;
    }
    points.resize(next);
    return;
  }
  PointIndex kept;
  std::size_t next = 0;
  for (Point2D* point : points) {
    if (kept.Find(point->x, point->y) != nullptr) continue;
    kept.Add(point);
    points[next++] = point;
  }
  points.resize(next);
}

// Drops edges whose ends now coincide. Two separate edges between the same points both stay.
void PuzzleCreator::RemovePoints(std::vector<Edge2D*>& edges) {
  edges.erase(std::remove_if(edges.begin(), edges.end(),
                             [](const Edge2D* e) { return e->point1->Equals(*e->point2); }),
              edges.end());
}

// A shared edge sits in the puzzle's list and in those of its polygons; the test looks at the edge
// alone, so all of them drop the same ones. Only list entries go: the objects stay in the stores,
// and a remaining edge may still refer to a point whose equal copy was the one kept.
void PuzzleCreator::RemovePoints(Puzzle& puzzle) {
  RemovePoints(puzzle.points);
  RemovePoints(puzzle.edges);
  for (Polygon* polygon : puzzle.polygons) {
    RemovePoints(polygon->points);
    RemovePoints(polygon->edges);
  }
}

}  // namespace quorrel
