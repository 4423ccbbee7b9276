#pragma once
// Voronoi diagram of integer sites, clipped to an axis-parallel rectangle. Each returned edge is
// the part of a Voronoi edge inside the rectangle and names the two sites whose cells it
// separates. An end produced by clipping lies exactly on the rectangle's border (the clipped
// coordinate equals the border value bit for bit), edges wholly outside are left out and the
// rectangle's own sides are never returned.

#include <string>
#include <vector>

#include "platform/result.h"

namespace quorrel {

struct VoronoiSite {
  int id = 0;
  double x = 0;  // whole numbers: the sweep works on integer input
  double y = 0;
};

struct VoronoiPoint {
  double x = 0;
  double y = 0;
  bool operator==(const VoronoiPoint&) const = default;
};

struct VoronoiEdge {
  VoronoiPoint start;
  VoronoiPoint end;
  int leftSite = 0;   // id of the site on the left when walking from start to end
  int rightSite = 0;  // id of the site on the right
};

struct VoronoiBounds {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
};

// The edges, or why not: a site is not a whole number within the 32-bit range, two sites
// coincide, or the rectangle is empty.
Result<std::vector<VoronoiEdge>> ComputeVoronoiEdges(const std::vector<VoronoiSite>& sites,
                                                     const VoronoiBounds& bounds);

}  // namespace quorrel
