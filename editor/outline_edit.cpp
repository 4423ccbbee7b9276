/*
 * Cuts and joins polygons whose corners are grid points. Orientation, area and on-the-line tests
 * use whole numbers and are therefore exact; only Inside works in floats, as it takes points
 * between grid points. SplitOutline makes both cut ends corners of the ring and walks it once each
 * way between them. MergeOutlines chops both outlines into matching segments, cancels the shared
 * ones and follows what remains. Both check their result and return nothing if it fails.
 */
#include "editor/outline_edit.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace quorrel {
namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, zero when all three are in line. For (0,0), (4,0), (4,3) it is 4·3 - 0·4 = 12. The casts
// widen before multiplying.
long long Cross(GridPoint o, GridPoint a, GridPoint b) {
  return static_cast<long long>(a.x - o.x) * (b.y - o.y) -
         static_cast<long long>(a.y - o.y) * (b.x - o.x);
}

// In line and within the box of the two ends, which count as on the segment. On (0,0)–(4,2), the
// point (2,1) passes; (6,3) is in line but outside the box.
bool OnSegment(GridPoint a, GridPoint b, GridPoint p) {
  return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

int Sign(long long v) {
  return (v > 0) - (v < 0);
}

// Whether the open segments cross at one point inside both.
bool CrossProperly(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
  // An end lying on the other line gives a zero sign and a product of 0, so touching is not
  // crossing. SplitOutline needs this, since its cut always touches the ring at both ends.
  const int d1 = Sign(Cross(a, b, c)), d2 = Sign(Cross(a, b, d));
  const int d3 = Sign(Cross(c, d, a)), d4 = Sign(Cross(c, d, b));
  return d1 * d2 < 0 && d3 * d4 < 0;
}

// The outline with p made a corner of it (where it lies inside an edge); nothing when p is not
// on the outline.
std::optional<Outline> WithCorner(const Outline& outline, GridPoint p) {
  // A point that is already a corner must not be inserted twice.
  if (std::find(outline.begin(), outline.end(), p) != outline.end()) return outline;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    if (OnSegment(outline[i], outline[(i + 1) % outline.size()], p)) {
      Outline out = outline;
      // On the closing edge i + 1 equals the size, so the point is appended at the end, which is
      // still between the last and first corners.
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(i + 1), p);
      return out;
    }
  }
  return std::nullopt;
}

Outline CounterClockwise(Outline outline) {
  if (DoubledArea(outline) < 0) std::reverse(outline.begin(), outline.end());
  return outline;
}

using Key = std::pair<int, int>;
// GridPoint defines only equality; the pair supplies the ordering that std::map needs.
Key KeyOf(GridPoint p) {
  return {p.x, p.y};
}

// The outline's edges, each cut at every point of `other` that lies inside it.
std::vector<std::pair<GridPoint, GridPoint>> Segments(const Outline& outline,
                                                      const Outline& other) {
  std::vector<std::pair<GridPoint, GridPoint>> out;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const GridPoint a = outline[i], b = outline[(i + 1) % outline.size()];
    std::vector<GridPoint> cuts;
    for (const GridPoint& p : other)
      if (!(p == a) && !(p == b) && OnSegment(a, b, p)) cuts.push_back(p);
    // The cuts lie on one straight edge, so the sum of the x and y distances from a sorts them as
    // true distance would. Edge (0,0)–(6,0) with cuts at 4 and 2 becomes 0–2, 2–4, 4–6.
    std::sort(cuts.begin(), cuts.end(), [a](GridPoint p, GridPoint q) {
      return std::abs(p.x - a.x) + std::abs(p.y - a.y) < std::abs(q.x - a.x) + std::abs(q.y - a.y);
    });
    GridPoint from = a;
    for (const GridPoint& p : cuts) {
      out.emplace_back(from, p);
      from = p;
    }
    out.emplace_back(from, b);
  }
  return out;
}

}  // namespace

// Sums the cross products of neighbouring corners. A 2 by 2 square gives 8 counter-clockwise and
// -8 clockwise; leaving it doubled avoids halves.
long long DoubledArea(const Outline& outline) {
  long long sum = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const GridPoint a = outline[i], b = outline[(i + 1) % outline.size()];
    sum += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
  }
  return sum;
}

bool OnOutline(const Outline& outline, GridPoint p) {
  return WithCorner(outline, p).has_value();
}

// Counts the edges that a ray towards greater x passes; an odd count is inside. An empty outline
// skips the loop and gives false.
bool Inside(const Outline& outline, Vector2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const float xi = static_cast<float>(outline[i].x), yi = static_cast<float>(outline[i].y);
    const float xj = static_cast<float>(outline[j].x), yj = static_cast<float>(outline[j].y);
    // On an edge is not inside.
    const float cross = (xj - xi) * (p.y - yi) - (yj - yi) * (p.x - xi);
    if (cross == 0 && std::min(xi, xj) <= p.x && p.x <= std::max(xi, xj) &&
        std::min(yi, yj) <= p.y && p.y <= std::max(yi, yj))
      return false;
    // The two comparisons differ only when the edge spans p.y, so a level edge never reaches the
    // division, and a corner at the ray's height is not counted twice.
    if ((yi > p.y) != (yj > p.y) && p.x < (xj - xi) * (p.y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

Outline WithoutStraightCorners(const Outline& outline) {
  Outline out;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    // Neighbours come from the original outline, not from what has been kept so far. In (0,0),
    // (2,0), (4,0), (4,4) only (2,0) is dropped.
    const GridPoint a = outline[(i + outline.size() - 1) % outline.size()], b = outline[i],
                    c = outline[(i + 1) % outline.size()];
    if (Cross(a, b, c) != 0) out.push_back(b);
  }
  return out;
}

std::optional<std::pair<Outline, Outline>> SplitOutline(const Outline& outline, GridPoint a,
                                                        GridPoint b) {
  if (a == b || outline.size() < 3) return std::nullopt;
  std::optional<Outline> ring = WithCorner(outline, a);
  // b is looked up in the ring that already contains a, so both ends may lie on the same original
  // edge.
  if (ring) ring = WithCorner(*ring, b);
  if (!ring) return std::nullopt;
  // The cut touches the outline only at its ends, crosses no edge, and runs inside.
  for (const GridPoint& p : *ring)
    if (!(p == a) && !(p == b) && OnSegment(a, b, p)) return std::nullopt;
  for (std::size_t i = 0; i < ring->size(); ++i)
    if (CrossProperly(a, b, (*ring)[i], (*ring)[(i + 1) % ring->size()])) return std::nullopt;
  // Once touching and crossing are ruled out, the cut is inside or outside along its whole length,
  // so its middle decides. A cut along an edge fails here, as Inside rejects points on the
  // outline.
  const Vector2 middle{(static_cast<float>(a.x) + static_cast<float>(b.x)) / 2,
                       (static_cast<float>(a.y) + static_cast<float>(b.y)) / 2};
  if (!Inside(*ring, middle)) return std::nullopt;

  const auto at = [&ring](GridPoint p) {
    return static_cast<std::size_t>(std::find(ring->begin(), ring->end(), p) - ring->begin());
  };
  const std::size_t ia = at(a), ib = at(b), n = ring->size();
  // Walks forward and wraps at the end, including both ends; the cut itself closes the part. A 4
  // by 4 square cut from (2,0) to (2,4) gives two outlines of four corners, each with doubled area
  // 16.
  const auto walk = [&ring, n](std::size_t from, std::size_t to) {
    Outline part;
    for (std::size_t i = from;; i = (i + 1) % n) {
      part.push_back((*ring)[i]);
      if (i == to) break;
    }
    // A cut that continues an edge straight on leaves an end that is no longer a corner.
    return WithoutStraightCorners(part);
  };
  Outline first = walk(ia, ib), second = walk(ib, ia);
  if (first.size() < 3 || second.size() < 3) return std::nullopt;
  // Each part has to turn the same way as the whole; a zero or opposite area is refused.
  const long long whole = DoubledArea(*ring);
  if (Sign(DoubledArea(first)) != Sign(whole) || Sign(DoubledArea(second)) != Sign(whole))
    return std::nullopt;
  return std::make_pair(std::move(first), std::move(second));
}

std::optional<Outline> MergeOutlines(const Outline& a, const Outline& b) {
  if (a.size() < 3 || b.size() < 3) return std::nullopt;
  const Outline ca = CounterClockwise(a), cb = CounterClockwise(b);
  // Both counter-clockwise: where they share outline, its stretches run opposite ways; what is
  // left of the two after those cancel goes round the whole.
  std::vector<std::pair<GridPoint, GridPoint>> edges = Segments(ca, cb);
  // Each outline is cut at the other's corners, so a partly shared edge yields identical segments
  // on both sides, which can then cancel.
  const std::vector<std::pair<GridPoint, GridPoint>> others = Segments(cb, ca);
  std::map<std::pair<Key, Key>, int> count;
  for (const auto& [p, q] : edges) ++count[{KeyOf(p), KeyOf(q)}];
  for (const auto& [p, q] : others) ++count[{KeyOf(p), KeyOf(q)}];
  std::map<Key, GridPoint> next;
  bool shared = false;
  for (const auto& list : {edges, others}) {
    for (const auto& [p, q] : list) {
      // A segment whose reverse also occurs is shared, and it is skipped in both lists.
      if (count.contains({KeyOf(q), KeyOf(p)})) {
        shared = true;
        continue;
      }
      // Each point may lead to only one next point, otherwise the walk below would be ambiguous.
      if (!next.emplace(KeyOf(p), q).second) return std::nullopt;  // a pinch
    }
  }
  // Outlines that are apart, or meet at a single corner, share no segment.
  if (!shared || next.empty()) return std::nullopt;
  Outline loop;
  GridPoint at{next.begin()->first.first, next.begin()->first.second};
  const GridPoint start = at;
  do {
    loop.push_back(at);
    const auto step = next.find(KeyOf(at));
    // Ends the walk at a dead end, or when it has taken more steps than there are segments without
    // returning to the start.
    if (step == next.end() || loop.size() > next.size()) return std::nullopt;
    at = step->second;
  } while (!(at == start));
  if (loop.size() != next.size()) return std::nullopt;  // a hole, or two loops
  // Two 2 by 2 squares side by side leave a loop of six points, reduced here to four corners. Its
  // doubled area of 16 equals 8 + 8.
  Outline merged = WithoutStraightCorners(loop);
  if (merged.size() < 3 || DoubledArea(merged) != DoubledArea(ca) + DoubledArea(cb))
    return std::nullopt;  // they overlap
  return merged;
}

}  // namespace quorrel
