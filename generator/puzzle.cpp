/*
 * Holds the puzzle's objects and answers its "same point" questions by tolerant comparison. The
 * New functions create objects in the puzzle's stores without listing them; the Add functions put
 * pointers into lists, skipping a point that equals one already there. Edges keep the point
 * objects they were made with, so a listed point may be an equal but different object.
 */
#include "generator/puzzle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/format.h"

namespace quorrel {

// Takes (1, 0) at 90 degrees to about (0, 1); the factor turns degrees into radians.
Vector2 Rotate(Vector2 v, float degrees) {
  const float r = degrees * 0.0174532924f;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

std::string Point2D::ToString() const {
  return Format("[{0},{1}]", x, y);
}

float Edge2D::Length() const {
  const float dx = point2->x - point1->x;
  const float dy = point2->y - point1->y;
  return std::sqrt(dx * dx + dy * dy);
}

bool Edge2D::Equals(const Edge2D& other) const {
  return (other.point1->Equals(*point1) && other.point2->Equals(*point2)) ||
         (other.point1->Equals(*point2) && other.point2->Equals(*point1));
}

bool Polygon::Contains(const Point2D& point) const {
  return std::any_of(points.begin(), points.end(),
                     [&](const Point2D* p) { return p->Equals(point); });
}

void Polygon::AddPoint(Point2D* point) {
  if (!Contains(*point)) points.push_back(point);
}

void Polygon::AddEdge(Edge2D* edge) {
  AddPoint(edge->point1);
  AddPoint(edge->point2);
  edges.push_back(edge);
}

// Stops at the second match, so further edges at the point go unseen.
std::pair<Edge2D*, Edge2D*> Polygon::GetEdges(const Point2D& point) const {
  Edge2D* first = nullptr;
  for (Edge2D* edge : edges) {
    if (!edge->HasPoint(point)) continue;
    if (first == nullptr) {
      first = edge;
    } else {
      return {first, edge};
    }
  }
  return {first, nullptr};
}

Point2D* Puzzle::NewPoint(float x, float y) {
  return &pointStore_.emplace_back(x, y);
}

Edge2D* Puzzle::NewEdge(Point2D* p1, Point2D* p2, bool isBorderEdge) {
  return &edgeStore_.emplace_back(p1, p2, isBorderEdge);
}

Polygon* Puzzle::NewPolygon() {
  return &polygonStore_.emplace_back();
}

void Puzzle::AddPoint(Point2D* point) {
  if (GetPoint(point->x, point->y) == nullptr) points.push_back(point);
}

void Puzzle::AddEdge(Edge2D* edge) {
  AddPoint(edge->point1);
  AddPoint(edge->point2);
  edges.push_back(edge);
}

Point2D* Puzzle::GetPoint(float x, float y) const {
  for (Point2D* p : points) {
    if (NearlyEqual(p->x, x) && NearlyEqual(p->y, y)) return p;
  }
  return nullptr;
}

// Every pointer obtained from the New functions is dangling after this. The snap rules stay as
// well as the grid size, which lets CreatePuzzle set both once and clear before each attempt.
void Puzzle::Clear() {
  points.clear();
  edges.clear();
  polygons.clear();
  gridPoints.clear();
  fortuneSites.clear();
  vEdges.clear();
  pointStore_.clear();
  edgeStore_.clear();
  polygonStore_.clear();
}

}  // namespace quorrel
