#pragma once
// Cutting and joining piece outlines on the grid, in whole numbers: a piece split in two along a
// straight cut between two points of its outline, two pieces that share a stretch of outline
// joined into one. Both give nothing where the result would not be a simple polygon.

#include <optional>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace quorrel {

struct GridPoint {
  int x = 0;
  int y = 0;
  bool operator==(const GridPoint&) const = default;
};

using Outline = std::vector<GridPoint>;

// Twice the signed area (positive counter-clockwise).
long long DoubledArea(const Outline& outline);
// Whether p lies on the outline (a corner or on an edge).
bool OnOutline(const Outline& outline, GridPoint p);
// Whether a point of the grid's plane lies inside the outline, not on it.
bool Inside(const Outline& outline, Vector2 p);
// The outline without corners that lie on a straight run.
Outline WithoutStraightCorners(const Outline& outline);

// The two outlines a straight cut from a to b makes, both points on the outline and the cut
// inside it all the way (touching the outline nowhere else).
std::optional<std::pair<Outline, Outline>> SplitOutline(const Outline& outline, GridPoint a,
                                                        GridPoint b);
// One outline around both, when they share one stretch of outline and do not overlap.
std::optional<Outline> MergeOutlines(const Outline& a, const Outline& b);

}  // namespace quorrel
