#pragma once
// The generator's geometric model: shared points, edges between them, polygons and the working
// puzzle that owns them all. Points are shared objects: moving one (grid snapping changes the
// coordinates in place) moves it in every edge and polygon that refers to it. Point equality is
// tolerant, and every "same point" decision of the generator rests on it.

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/voronoi.h"

namespace quorrel {

// |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float): relative near 1, exact near 0.
// Inline: every "same point" question of the generator comes here, most of them with equal values.
inline bool NearlyEqual(float a, float b) {
  if (a == b) return true;
  constexpr float kTiny = std::numeric_limits<float>::denorm_min() * 8.0f;
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kTiny);
}

// Inside this range NearlyEqual coordinates are less than kNearlyEqualReach apart (its widest gap
// there is 1e-6 of 1e5, and the reach leaves room for rounding), so an index of whole-unit cells
// finds a match in the position's cell or a neighbour within that reach.
inline constexpr float kNearlyEqualRange = 1e5f;
inline constexpr float kNearlyEqualReach = 0.25f;

// Turns a vector counter-clockwise by the given degrees. Kept with the model for the drawing
// code; the generator itself never rotates.
Vector2 Rotate(Vector2 v, float degrees);

class Point2D {
 public:
  Point2D(float ax, float ay) : x(ax), y(ay) {}

  float x;
  float y;
  // A number a step of the generator may give the point for its own tables (the grid snapping
  // numbers the points it meets); it says nothing about the point and is checked before use.
  mutable int tag = -1;

  // Both coordinates NearlyEqual. Identity is what hashes; this is what list searches use.
  bool Equals(const Point2D& other) const {
    return NearlyEqual(x, other.x) && NearlyEqual(y, other.y);
  }
  std::string ToString() const;  // "[x,y]"
};

class Edge2D {
 public:
  Edge2D(Point2D* p1, Point2D* p2, bool border) : point1(p1), point2(p2), isBorderEdge(border) {}

  Point2D* point1;
  Point2D* point2;
  bool isBorderEdge;

  bool HasPoint(const Point2D& point) const {
    return &point == point1 || &point == point2 || point.Equals(*point1) || point.Equals(*point2);
  }
  float Length() const;
  // Direction does not matter: (A, B) equals (B, A).
  bool Equals(const Edge2D& other) const;
};

// Whether the point object itself is an end of the edge (never for no edge); HasPoint also
// takes a point equal to an end.
inline bool EndsAt(const Edge2D* edge, const Point2D& point) {
  return edge != nullptr && (edge->point1 == &point || edge->point2 == &point);
}

class Polygon {
 public:
  std::vector<Point2D*> points;  // no particular order until the writer chains them clockwise
  std::vector<Edge2D*> edges;    // an edge between two polygons is one object in both lists
  // As Point2D::tag: a number a step of the generator may give the polygon for its own tables.
  mutable int tag = -1;

  void AddPoint(Point2D* point);  // skipped when an equal point is already there
  void AddEdge(Edge2D* edge);     // adds both ends, then the edge (no duplicate check)
  // The first two edges, in list order, that touch the point; null where fewer touch it.
  std::pair<Edge2D*, Edge2D*> GetEdges(const Point2D& point) const;
  bool Contains(const Point2D& point) const;
};

// The rules of the grid snapping beyond the corner-angle test; each is off in puzzles made
// before it, so those come out the same.
struct SnapRules {
  // A move that makes an edge of a piece cross another of the same piece is refused: no
  // triangulation can mend such a fold.
  bool keepPiecesSimple = false;
  // A move is judged by the corners it changes alone. Without it every corner of the puzzle is
  // judged at every trial, so one sharp corner that never moves (one already on a grid point, say)
  // refuses every move after it, and the puzzle is left with corners off the grid.
  bool judgeMovedCornersOnly = false;
  // A move is refused when an edge that ends at the moved point crosses, or touches, an edge of
  // its own piece or of a piece next to it that shares no end with it: a corner on another edge
  // pinches a piece in two, or leaves two pieces overlapping.
  bool keepPiecesApart = false;
};

class Puzzle {
 public:
  Puzzle() = default;
  Puzzle(const Puzzle&) = delete;
  Puzzle& operator=(const Puzzle&) = delete;

  int gridSize = 0;
  SnapRules snapRules;
  std::vector<Point2D*> points;
  std::vector<Edge2D*> edges;
  std::vector<Polygon*> polygons;
  std::vector<Point2D*> gridPoints;
  std::vector<VoronoiSite> fortuneSites;
  std::vector<VoronoiEdge> vEdges;

  // Objects live as long as the puzzle (or until Clear); the lists above only refer to them.
  Point2D* NewPoint(float x, float y);
  Edge2D* NewEdge(Point2D* p1, Point2D* p2, bool isBorderEdge);
  Polygon* NewPolygon();

  void AddPoint(Point2D* point);              // skipped when an equal point is already there
  void AddEdge(Edge2D* edge);                 // adds both ends, then the edge (no duplicate check)
  Point2D* GetPoint(float x, float y) const;  // the earliest nearly equal point, or null
  // Empties the six lists and frees every object; gridSize stays.
  void Clear();

 private:
  // Deques keep every object where it was made and allocate them in blocks, not one by one (a
  // puzzle makes a point for every grid point of its board).
  std::deque<Point2D> pointStore_;
  std::deque<Edge2D> edgeStore_;
  std::deque<Polygon> polygonStore_;
};

}  // namespace quorrel
