// Voronoi edges from Boost.Polygon's sweep-line builder, clipped to a rectangle.

#include "platform/voronoi.h"

#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace quorrel {
namespace {

using BoostPoint = boost::polygon::point_data<std::int32_t>;
using Diagram = boost::polygon::voronoi_diagram<double>;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The sides a clipped end can land on; an end at a corner lies on two.
enum Side : unsigned { kNone = 0, kLeft = 1, kRight = 2, kBottom = 4, kTop = 8 };

// A piece of a line: origin + t * direction for t in [tMin, tMax] (either may be infinite).
struct Carrier {
  VoronoiPoint origin;
  VoronoiPoint direction;
  double tMin = 0;
  double tMax = 0;
};

struct ClippedEnd {
  double t = 0;
  unsigned sides = kNone;
};

// Liang-Barsky: narrows [tMin, tMax] to the rectangle and remembers which side set each end.
bool Clip(const Carrier& c, const VoronoiBounds& b, ClippedEnd& enter, ClippedEnd& exit) {
  enter = {c.tMin, kNone};
  exit = {c.tMax, kNone};
  const struct {
    double p;
    double q;
    Side side;
  } limits[] = {
      {-c.direction.x, c.origin.x - b.minX, kLeft},
      {c.direction.x, b.maxX - c.origin.x, kRight},
      {-c.direction.y, c.origin.y - b.minY, kBottom},
      {c.direction.y, b.maxY - c.origin.y, kTop},
  };
  for (const auto& l : limits) {
    if (l.p == 0) {
      if (l.q < 0) return false;  // parallel to this side and outside it
      continue;
    }
    const double r = l.q / l.p;
    ClippedEnd& end = l.p < 0 ? enter : exit;
    const bool narrows = l.p < 0 ? r > end.t : r < end.t;
    if (narrows) {
      end = {r, static_cast<unsigned>(l.side)};
    } else if (r == end.t) {
      end.sides |= l.side;  // through a corner
    }
  }
  return enter.t <= exit.t;
}

// Vertices of integer sites are fractions with small denominators: one within a hair of the
// border lies on it, and is put there exactly so that it meets the clipped ends of its
// neighbours bit for bit.
double OntoBorder(double v, double lo, double hi) {
  const double tolerance = 1e-9 * std::fmax(1.0, std::fmax(std::fabs(lo), std::fabs(hi)));
  if (std::fabs(v - lo) <= tolerance) return lo;
  if (std::fabs(v - hi) <= tolerance) return hi;
  return v;
}

VoronoiPoint EndPoint(const Carrier& c, const ClippedEnd& end, const VoronoiBounds& b) {
  if (end.sides == kNone) {
    // An unclipped end is the carrier's own vertex; t is 0 or 1 and 1 gives the far vertex.
    if (end.t == 0) return c.origin;
    return {c.origin.x + c.direction.x, c.origin.y + c.direction.y};
  }
  VoronoiPoint p{c.origin.x + end.t * c.direction.x, c.origin.y + end.t * c.direction.y};
  // A clipped end lies exactly on the border; rounding may not leave it a hair off.
  if (end.sides & kLeft) p.x = b.minX;
  if (end.sides & kRight) p.x = b.maxX;
  if (end.sides & kBottom) p.y = b.minY;
  if (end.sides & kTop) p.y = b.maxY;
  // A line through a corner may miss the tie above by a rounding step.
  p.x = OntoBorder(std::fmin(std::fmax(p.x, b.minX), b.maxX), b.minX, b.maxX);
  p.y = OntoBorder(std::fmin(std::fmax(p.y, b.minY), b.maxY), b.minY, b.maxY);
  return p;
}

unsigned SidesOf(const VoronoiPoint& p, const VoronoiBounds& b) {
  unsigned sides = kNone;
  if (p.x == b.minX) sides |= kLeft;
  if (p.x == b.maxX) sides |= kRight;
  if (p.y == b.minY) sides |= kBottom;
  if (p.y == b.maxY) sides |= kTop;
  return sides;
}

VoronoiPoint VertexPoint(const Diagram::vertex_type& v, const VoronoiBounds& b) {
  return {OntoBorder(v.x(), b.minX, b.maxX), OntoBorder(v.y(), b.minY, b.maxY)};
}

Carrier CarrierOf(const Diagram::edge_type& edge, const std::vector<VoronoiSite>& sites,
                  const VoronoiBounds& b) {
  const VoronoiSite& s1 = sites[edge.cell()->source_index()];
  const VoronoiSite& s2 = sites[edge.twin()->cell()->source_index()];
  Carrier c;
  // Perpendicular bisector, oriented so that the edge's own cell lies on its left.
  c.direction = {s1.y - s2.y, s2.x - s1.x};
  const auto* v0 = edge.vertex0();
  const auto* v1 = edge.vertex1();
  if (v0 != nullptr && v1 != nullptr) {
    c.origin = VertexPoint(*v0, b);
    const VoronoiPoint to = VertexPoint(*v1, b);
    c.direction = {to.x - c.origin.x, to.y - c.origin.y};
    c.tMin = 0;
    c.tMax = 1;
  } else if (v0 != nullptr) {
    c.origin = VertexPoint(*v0, b);
    c.tMin = 0;
    c.tMax = kInfinity;
  } else if (v1 != nullptr) {
    c.origin = VertexPoint(*v1, b);
    c.tMin = -kInfinity;
    c.tMax = 0;
  } else {
    c.origin = {(s1.x + s2.x) / 2, (s1.y + s2.y) / 2};
    c.tMin = -kInfinity;
    c.tMax = kInfinity;
  }
  return c;
}

// The sites as the builder's points, or why they cannot be.
Result<std::vector<BoostPoint>> CheckInput(const std::vector<VoronoiSite>& sites,
                                           const VoronoiBounds& bounds) {
  if (!(bounds.minX < bounds.maxX && bounds.minY < bounds.maxY)) {
    return Error{"the clipping rectangle is empty"};
  }
  std::set<std::pair<std::int32_t, std::int32_t>> seen;
  std::vector<BoostPoint> points;
  points.reserve(sites.size());
  for (const VoronoiSite& s : sites) {
    const double limit = 1 << 30;
    if (!(std::fabs(s.x) <= limit && std::fabs(s.y) <= limit) || s.x != std::floor(s.x) ||
        s.y != std::floor(s.y)) {
      return Error{"site " + std::to_string(s.id) + " is not on a whole-number point"};
    }
    const auto x = static_cast<std::int32_t>(s.x);
    const auto y = static_cast<std::int32_t>(s.y);
    if (!seen.emplace(x, y).second) {
      return Error{"site " + std::to_string(s.id) + " repeats an earlier site"};
    }
    points.emplace_back(x, y);
  }
  return points;
}

}  // namespace

Result<std::vector<VoronoiEdge>> ComputeVoronoiEdges(const std::vector<VoronoiSite>& sites,
                                                     const VoronoiBounds& bounds) {
  std::vector<VoronoiEdge> edges;
  const Result<std::vector<BoostPoint>> checked = CheckInput(sites, bounds);
  if (!checked) return Error{checked.error()};
  const std::vector<BoostPoint>& points = checked.value();
  if (points.size() < 2) return edges;

  Diagram diagram;
  boost::polygon::construct_voronoi(points.begin(), points.end(), &diagram);

  // Half-edges come in twin pairs; each pair is one edge, taken at its first half in the
  // builder's order so that the output order is a pure function of the input.
  for (const auto& edge : diagram.edges()) {
    if (edge.color() != 0) continue;
    edge.twin()->color(1);
    edge.color(1);
    const Carrier carrier = CarrierOf(edge, sites, bounds);
    ClippedEnd enter;
    ClippedEnd exit;
    if (!Clip(carrier, bounds, enter, exit)) continue;
    VoronoiEdge out;
    out.start = EndPoint(carrier, enter, bounds);
    out.end = EndPoint(carrier, exit, bounds);
    // Never hand out a piece of the rectangle's own sides.
    if ((SidesOf(out.start, bounds) & SidesOf(out.end, bounds)) != 0 && !(out.start == out.end)) {
      continue;
    }
    out.leftSite = sites[edge.cell()->source_index()].id;
    out.rightSite = sites[edge.twin()->cell()->source_index()].id;
    // One orientation for every edge: from the end with the smaller x (then y) to the other.
    if (out.end.x < out.start.x || (out.end.x == out.start.x && out.end.y < out.start.y)) {
      std::swap(out.start, out.end);
      std::swap(out.leftSite, out.rightSite);
    }
    edges.push_back(out);
  }
  return edges;
}

}  // namespace quorrel
