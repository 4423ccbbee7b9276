/*
 * Finds the outer edges of a piece made of triangles and draws them as quads. BoundaryEdges cuts
 * the triangle sides at corners lying on them, counts how often each sub-segment occurs and keeps
 * those seen once. Setup runs that search and stores the result in grid units; OnPopulateMesh
 * scales it to pixels on a redraw, so a change of width alone needs no new search.
 */
#include "board/piece_outline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/game_object.h"

namespace quorrel {

namespace {

// Level files write corners with a few decimals; this is far below any of them.
constexpr float kEpsilon = 1e-4f;
constexpr float kKeyScale = 1e4f;

using PointKey = std::pair<long, long>;
using EdgeKey = std::pair<PointKey, PointKey>;

// Rounds to a ten-thousandth of a grid unit, so a corner written with slightly different floats
// gets one key: 0.33333 and 0.33334 both become 3333.
PointKey KeyOf(Vector2 p) {
  return {std::lround(p.x * kKeyScale), std::lround(p.y * kKeyScale)};
}

// Twice the signed area of triangle abc; zero when the three points lie on one line.
float Cross(Vector2 a, Vector2 b, Vector2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool IsDegenerate(const TriangleData& t) {
  return std::fabs(Cross(t.p1, t.p2, t.p3)) < kEpsilon;
}

// Where `p` lies along a → b as a fraction, when it is strictly inside the segment.
bool InsideSegment(Vector2 a, Vector2 b, Vector2 p, float* along) {
  const Vector2 d{b.x - a.x, b.y - a.y};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length < kEpsilon) return false;
  // The cross product over the length is the distance of p from the line through a and b.
  if (std::fabs(Cross(a, b, p)) / length > kEpsilon) return false;
  const float t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (length * length);
  // The tolerance as a fraction of this side, so a corner that practically coincides with an end
  // does not split it.
  const float margin = kEpsilon / length;
  if (t <= margin || t >= 1 - margin) return false;
  *along = t;
  return true;
}

}  // namespace

std::vector<OutlineEdge> BoundaryEdges(const PolygonData& piece) {
  std::vector<Vector2> corners;
  for (const TriangleData& t : piece.triangles) {
    if (!IsDegenerate(t)) corners.insert(corners.end(), {t.p1, t.p2, t.p3});
  }
  std::map<EdgeKey, int> uses;
  std::vector<OutlineEdge> pieces;  // sub-segments in first-seen order, so output is stable
  for (const TriangleData& t : piece.triangles) {
    if (IsDegenerate(t)) continue;
    const Vector2 sides[3][2] = {{t.p1, t.p2}, {t.p2, t.p3}, {t.p3, t.p1}};
    for (const auto& side : sides) {
      // A side from (0,0) to (2,0) with a neighbour's corner at (1,0) gets stops 0, 0.5 and 1,
      // hence two sub-segments that can match the neighbour's shorter sides.
      std::vector<std::pair<float, Vector2>> stops{{0.0f, side[0]}, {1.0f, side[1]}};
      for (const Vector2& c : corners) {
        float along = 0;
        if (InsideSegment(side[0], side[1], c, &along)) stops.emplace_back(along, c);
      }
      std::sort(stops.begin(), stops.end(),
                [](const auto& x, const auto& y) { return x.first < y.first; });
      for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const PointKey from = KeyOf(stops[i].second);
        const PointKey to = KeyOf(stops[i + 1].second);
        if (from == to) continue;  // the same corner found twice
        // The smaller end goes first, because two triangles may run along their common side in
        // opposite directions.
        const EdgeKey key = from < to ? EdgeKey{from, to} : EdgeKey{to, from};
        if (uses[key]++ == 0) pieces.push_back({stops[i].second, stops[i + 1].second});
      }
    }
  }
  std::vector<OutlineEdge> boundary;
  for (const OutlineEdge& e : pieces) {
    const PointKey from = KeyOf(e.a);
    const PointKey to = KeyOf(e.b);
    // One use means a single triangle borders this stretch, so it is on the outside; a stretch
    // inside the piece is counted from both of its sides.
    if (uses[from < to ? EdgeKey{from, to} : EdgeKey{to, from}] == 1) boundary.push_back(e);
  }
  return boundary;
}

void PieceOutline::Setup(const PolygonData& piece, float pixelsPerUnit, float thickness) {
  edges_ = BoundaryEdges(piece);
  scale_ = pixelsPerUnit;
  thickness_ = thickness;
  rectTransform().SetSizeWithCurrentAnchors(0, piece.gridBounds.width * scale_);
  rectTransform().SetSizeWithCurrentAnchors(1, piece.gridBounds.height * scale_);
  SetAllDirty();
}

void PieceOutline::SetThickness(float thickness) {
  if (thickness == thickness_) return;
  thickness_ = thickness;
  SetVerticesDirty();
}

void PieceOutline::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = rectTransform().rect();
  const Vector2 origin{r.x, r.y};  // the piece's lower-left corner in the local frame
  const float half = thickness_ / 2;
  const Color32 colour = vertexColor();
  for (const OutlineEdge& e : edges_) {
    const Vector2 a{origin.x + e.a.x * scale_, origin.y + e.a.y * scale_};
    const Vector2 b{origin.x + e.b.x * scale_, origin.y + e.b.y * scale_};
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Skipped before the division by the length below.
    if (length <= 0) continue;
    // Along the edge and across it, half a line each; running past both ends closes the corners.
    const Vector2 along{dx / length * half, dy / length * half};
    // A quarter turn of along. For a horizontal edge and a thickness of 4, along is (2,0) and
    // across (0,2), so the quad reaches 2 pixels past the ends and 2 to either side.
    const Vector2 across{-along.y, along.x};
    // Taken from the vertex count and not from the loop, since skipped edges add no vertices.
    const auto base = static_cast<std::uint32_t>(vh.currentVertCount());
    for (const Vector2& p : {Vector2{a.x - along.x - across.x, a.y - along.y - across.y},
                             Vector2{a.x - along.x + across.x, a.y - along.y + across.y},
                             Vector2{b.x + along.x + across.x, b.y + along.y + across.y},
                             Vector2{b.x + along.x - across.x, b.y + along.y - across.y}}) {
      vh.AddVert({p.x, p.y, 0}, colour, {0, 0, 0, 0});
    }
    vh.AddTriangle(base, base + 1, base + 2);
    vh.AddTriangle(base, base + 2, base + 3);
  }
}

}  // namespace quorrel
