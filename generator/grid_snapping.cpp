// Snapping the puzzle's corners to grid points, in both forms: the fast one CreatePuzzle uses and
// the straightforward one it must agree with.

#include <algorithm>
#include <cmath>

#include "generator/grid_snapper.h"
#include "generator/puzzle_creator.h"
#include "platform/format.h"

namespace quorrel {
namespace {

// Tries to move each of a puzzle's points onto the nearest grid point the rules accept. Control
// runs from a loop over the points, through a sort of the grid by distance, to a trial that shifts
// the point in place, judges corners and then piece outlines, and puts the old coordinates back on
// refusal. A refused trial leads to the next grid point, while an open corner ends the run with an
// error. Accepted moves stay, so later points are judged against the new places of earlier ones.
int CreationIndex(const Puzzle& puzzle, const Point2D& gridPoint) {
  return static_cast<int>(gridPoint.x) * (puzzle.gridSize + 1) + static_cast<int>(gridPoint.y);
}

// Single-precision vector helpers, so every verdict is computed the same way in both forms.
struct Vec {
  float x;
  float y;
  float SqrMagnitude() const { return x * x + y * y; }
};

Vec Normalized(Vec v) {
  const auto magnitude = static_cast<float>(std::sqrt(static_cast<double>(v.SqrMagnitude())));
  // Tiny vectors become zero instead of being divided by almost nothing; two such vectors then
  // compare as equal directions, which JudgeCorner refuses.
  if (magnitude > 1e-5f) return {v.x / magnitude, v.y / magnitude};
  return {0, 0};
}

}  // namespace

std::vector<Point2D*> PuzzleCreator::MakeGridPoints(Puzzle& puzzle) {
  std::vector<Point2D*> grid;
  grid.reserve(static_cast<std::size_t>(puzzle.gridSize + 1) *
               static_cast<std::size_t>(puzzle.gridSize + 1));
  // This nesting must match CreationIndex, which breaks distance ties: with gridSize 4, the point
  // (2, 3) is stored at 2 * 5 + 3 = 13.
  for (int i = 0; i <= puzzle.gridSize; ++i) {
    for (int j = 0; j <= puzzle.gridSize; ++j) {
      grid.push_back(puzzle.NewPoint(static_cast<float>(i), static_cast<float>(j)));
    }
  }
  return grid;
}

float PuzzleCreator::SnapDistance(const Point2D& from, const Point2D& to) {
  const float dx = from.x - to.x;
  const float dy = from.y - to.y;
  return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

std::string PuzzleCreator::OpenCornerError(const Point2D& movedPoint) {
  return Format("a corner is left open (fewer than two edges) while snapping {0}",
                movedPoint.ToString());
}

SnapMove PuzzleCreator::JudgeCorner(const Point2D& corner, const Edge2D* e1, const Edge2D* e2) {
  if (e1 == nullptr || e2 == nullptr) return SnapMove::OpenCorner;
  // The far end of each edge is found by position, not identity, so a corner object that merely
  // equals an edge's end is judged too.
  const Point2D& a = corner.Equals(*e1->point1) ? *e1->point2 : *e1->point1;
  const Point2D& b = corner.Equals(*e2->point1) ? *e2->point2 : *e2->point1;
  const Vec da{a.x - corner.x, a.y - corner.y};
  const Vec db{b.x - corner.x, b.y - corner.y};
  const Vec ua = Normalized(da);
  const Vec ub = Normalized(db);
  const float ux = ua.x - ub.x;
  const float uy = ua.y - ub.y;
  // Comparing unit directions catches near-zero angles before the cosine, where rounding hides
  // such small differences.
  if (ux * ux + uy * uy < 1e-10f) return SnapMove::Rejected;  // the two edges fold onto each other
  const auto denominator =
      static_cast<float>(std::sqrt(static_cast<double>(da.SqrMagnitude() * db.SqrMagnitude())));
  if (denominator < 1e-15f) return SnapMove::Rejected;  // a neighbour sits on the corner
  // Rounding can push the quotient just past 1, where acos gives NaN; NaN fails the comparison
  // below and the spike would be accepted. For (1, 0) and (1, 1) the cosine is about 0.707, so the
  // angle is 45 degrees.
  const float cosine = std::clamp((da.x * db.x + da.y * db.y) / denominator, -1.0f, 1.0f);
  const float degrees = static_cast<float>(std::acos(static_cast<double>(cosine))) * 57.29578f;
  return degrees <= kMinCornerAngle ? SnapMove::Rejected : SnapMove::Accepted;
}

namespace {

int Side(const Point2D& a, const Point2D& b, const Point2D& c) {
  // The sign tells which side of the line a-b holds c: for (0, 0), (2, 0) and (1, 1) the product
  // is 2, giving 1. Zero means c is on the line.
  const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                       (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
  return (cross > 0) - (cross < 0);
}

// With c on the line through a and b: whether it lies on the segment a-b.
bool Within(const Point2D& a, const Point2D& b, const Point2D& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

// Whether segments a-b and c-d cross; with `touching`, also whether an end of one lies on the
// other.
bool Meet(const Point2D& a, const Point2D& b, const Point2D& c, const Point2D& d, bool touching) {
  const int abc = Side(a, b, c);
  const int abd = Side(a, b, d);
  const int cda = Side(c, d, a);
  const int cdb = Side(c, d, b);
  // Each segment must have its ends strictly on opposite sides of the other. Collinear overlaps
  // give zeros, so they count only through the touching test.
  if (abc * abd < 0 && cda * cdb < 0) return true;
  return touching && ((abc == 0 && Within(a, b, c)) || (abd == 0 && Within(a, b, d)) ||
                      (cda == 0 && Within(c, d, a)) || (cdb == 0 && Within(c, d, b)));
}

}  // namespace

// Only edges ending at the point have moved, so only they are tested against the rest of the
// polygon. Edges sharing an end are skipped, and a mere touch is not a fold.
bool PuzzleCreator::FoldsAtPoint(const Polygon& polygon, const Point2D& point) {
  for (const Edge2D* e : polygon.edges) {
    if (!EndsAt(e, point)) continue;
    for (const Edge2D* f : polygon.edges) {
      if (f == e || f->HasPoint(*e->point1) || f->HasPoint(*e->point2)) continue;
      if (Meet(*e->point1, *e->point2, *f->point1, *f->point2, false)) return true;
    }
  }
  return false;
}

// Works in two passes: it gathers the edge ends of the polygons that meet at the point, then keeps
// every polygon with an edge ending at one of those same objects. The point's own polygons are
// therefore included.
std::vector<const Polygon*> PuzzleCreator::PiecesAround(const std::vector<Polygon*>& polygons,
                                                        const Point2D& point) {
  std::vector<const Point2D*> ends;
  for (const Polygon* polygon : polygons) {
    const bool at = std::any_of(polygon->edges.begin(), polygon->edges.end(),
                                [&](const Edge2D* e) { return EndsAt(e, point); });
    if (!at) continue;
    for (const Edge2D* e : polygon->edges) {
      ends.push_back(e->point1);
      ends.push_back(e->point2);
    }
  }
  std::sort(ends.begin(), ends.end());
  std::vector<const Polygon*> around;
  for (const Polygon* polygon : polygons) {
    const bool near =
        std::any_of(polygon->edges.begin(), polygon->edges.end(), [&](const Edge2D* e) {
          return std::binary_search(ends.begin(), ends.end(), e->point1) ||
                 std::binary_search(ends.begin(), ends.end(), e->point2);
        });
    if (near) around.push_back(polygon);
  }
  return around;
}

bool PuzzleCreator::EdgesMeetApart(const Edge2D& e, const Edge2D& f) {
  const Point2D& a = *e.point1;
  const Point2D& b = *e.point2;
  const Point2D& c = *f.point1;
  const Point2D& d = *f.point2;
  // Segments whose boxes keep apart neither cross nor touch.
  if (std::max(c.x, d.x) < std::min(a.x, b.x) || std::min(c.x, d.x) > std::max(a.x, b.x) ||
      std::max(c.y, d.y) < std::min(a.y, b.y) || std::min(c.y, d.y) > std::max(a.y, b.y)) {
    return false;
  }
  // Neighbouring edges meet at their common end by design, so they are exempt. Otherwise even a
  // touch counts, such as an end resting on the middle of another edge.
  if (&f == &e || f.HasPoint(a) || f.HasPoint(b)) return false;
  return Meet(a, b, c, d, true);
}

bool PuzzleCreator::CrossesAtPoint(const std::vector<const Polygon*>& pieces,
                                   const Point2D& point) {
  for (const Polygon* own : pieces) {
    for (const Edge2D* e : own->edges) {
      if (!EndsAt(e, point)) continue;
      for (const Polygon* other : pieces) {
        for (const Edge2D* f : other->edges) {
          if (EdgesMeetApart(*e, *f)) return true;
        }
      }
    }
  }
  return false;
}

SnapMove PuzzleCreator::TryMovePointToGridPoint(Puzzle& puzzle, Point2D& point,
                                                const Point2D& gridPoint) {
  const float oldX = point.x;
  const float oldY = point.y;
  // With judgeMovedCornersOnly, the corners the move can change: the point's own, those equal to
  // where it stands or to where it goes, and those whose two edges end at it.
  std::vector<bool> changes;
  // This has to run before the move, while equality with the old position can still be seen.
  if (puzzle.snapRules.judgeMovedCornersOnly) {
    for (const Polygon* polygon : puzzle.polygons) {
      for (const Point2D* corner : polygon->points) {
        const auto [e1, e2] = polygon->GetEdges(*corner);
        changes.push_back(corner == &point || corner->Equals(point) || corner->Equals(gridPoint) ||
                          EndsAt(e1, point) || EndsAt(e2, point));
      }
    }
  }
  // Edges hold pointers to the point, so writing its coordinates moves all of them at once; each
  // refusal below must restore both values.
  point.x = gridPoint.x;
  point.y = gridPoint.y;
  std::size_t slot = 0;
  for (const Polygon* polygon : puzzle.polygons) {
    for (const Point2D* corner : polygon->points) {
      // The flags were pushed in this same scan order, so slot must advance for skipped corners as
      // well.
      if (!changes.empty() && !changes[slot++]) continue;
      const auto [e1, e2] = polygon->GetEdges(*corner);
      const SnapMove verdict = JudgeCorner(*corner, e1, e2);
      // The first failing corner in scan order decides the result, which matters because
      // OpenCorner stops the snapping and Rejected does not.
      if (verdict != SnapMove::Accepted) {
        point.x = oldX;
        point.y = oldY;
        return verdict;
      }
    }
  }
  // The pieces around include the point's own, so this test also finds self-crossings and the
  // narrower fold test is needed only without it.
  if (puzzle.snapRules.keepPiecesApart) {
    if (CrossesAtPoint(PiecesAround(puzzle.polygons, point), point)) {
      point.x = oldX;
      point.y = oldY;
      return SnapMove::Rejected;
    }
  } else if (puzzle.snapRules.keepPiecesSimple) {
    for (const Polygon* polygon : puzzle.polygons) {
      if (FoldsAtPoint(*polygon, point)) {
        point.x = oldX;
        point.y = oldY;
        return SnapMove::Rejected;
      }
    }
  }
  return SnapMove::Accepted;
}

Result<void> PuzzleCreator::SnapPointToGrid(Puzzle& puzzle, Point2D& point,
                                            std::vector<Point2D*>& gridPoints) {
  // Ties in distance go by the grid point's creation order, so the order never depends on the
  // order an earlier sort left behind.
  std::sort(gridPoints.begin(), gridPoints.end(), [&](const Point2D* a, const Point2D* b) {
    const float da = SnapDistance(point, *a);
    const float db = SnapDistance(point, *b);
    if (da != db) return da < db;
    return CreationIndex(puzzle, *a) < CreationIndex(puzzle, *b);
  });
  // After the sort the front is the nearest grid point; a point already equal to it is left alone
  // without judging any corner.
  if (gridPoints.empty() || point.Equals(*gridPoints.front())) return {};
  for (const Point2D* gridPoint : gridPoints) {
    const SnapMove move = TryMovePointToGridPoint(puzzle, point, *gridPoint);
    if (move == SnapMove::Accepted) return {};
    if (move == SnapMove::OpenCorner) return Error{OpenCornerError(point)};
  }
  // When every grid point is refused, the point keeps its starting position and this still counts
  // as success.
  return {};
}

Result<void> PuzzleCreator::SnapPointsToGridStraightforward(Puzzle& puzzle) {
  puzzle.gridPoints = MakeGridPoints(puzzle);
  for (std::size_t i = 0; i < puzzle.points.size(); ++i) {
    // The shared grid list is sorted again for each point, so its order afterwards is that of the
    // last point handled.
    QUORREL_TRY(SnapPointToGrid(puzzle, *puzzle.points[i], puzzle.gridPoints));
  }
  return {};
}

Result<void> PuzzleCreator::SnapPointsToGrid(Puzzle& puzzle) {
  // The constructor records the starting verdict of every corner, so the puzzle must not change
  // between it and SnapAll.
  GridSnapper snapper(puzzle);
  return snapper.SnapAll();
}

}  // namespace quorrel
