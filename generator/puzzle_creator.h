#pragma once
// Cuts a square into pieces: sites on lattice points, their Voronoi diagram clipped to the
// square, one polygon per cell, open cells closed along the border, every corner snapped to the
// nearest grid point that keeps all corners open enough, duplicates removed.
// Everything is static and works on the puzzle it is given; failures come back as a Result.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generator/puzzle.h"
#include "generator/random_source.h"
#include "platform/result.h"

namespace quorrel {

// Points grouped by the exact text of their coordinates, groups in the order first met. Equal
// text is equal value (the text is the shortest that reads back as the value), so a group is
// keyed by the coordinates' bits; it keeps its first point and how many it holds.
struct PointGroups {
  struct Group {
    std::uint64_t key = 0;
    Point2D* first = nullptr;
    int count = 0;
  };
  std::vector<Group> groups;
};

using PointPair = std::pair<Point2D*, Point2D*>;

// The outcome of one trial move of the grid snapping.
enum class SnapMove { Accepted, Rejected, OpenCorner };

// Which form of the grid snapping a puzzle is built with; both give the same puzzle.
enum class SnapMethod { Fast, Straightforward };

class PuzzleCreator {
 public:
  // A diagram with an end below zero is drawn again, up to this many times.
  static constexpr int kMaxDiagramAttempts = 1000;
  // Corners of this angle (degrees) or sharper are refused by the snapping.
  static constexpr float kMinCornerAngle = 20.0f;
  // The most pieces a puzzle may have: its board is pieces + 1 cells a side, and boards have at
  // most 256 cells a side.
  static constexpr int kMaxShapes = 255;

  // Snapping passes a puzzle may have: one, as the snapping is described, or more, each trying
  // again the points the passes before left off the grid.
  static constexpr int kMaxSnapPasses = 8;

  static Result<std::unique_ptr<Puzzle>> CreatePuzzle(int numShapes, RandomSource& random,
                                                      SnapMethod snapping = SnapMethod::Fast,
                                                      int snapPasses = 1, SnapRules rules = {});

  // The steps after the diagram, on a puzzle whose gridSize and vEdges are set. With more than
  // one pass, the snapping runs again while some corner is off the grid and the last pass
  // brought one onto it: a sharp corner anywhere refuses every move until its own point has
  // moved, so points snapped before that one may get onto the grid only in a later pass.
  static Result<void> BuildFromDiagram(Puzzle& puzzle, SnapMethod snapping = SnapMethod::Fast,
                                       int snapPasses = 1);

  static void PopulatePolygons(Puzzle& puzzle, const std::vector<VoronoiEdge>& vEdges);
  static Result<void> ConnectBorderLines(Puzzle& puzzle);
  static bool IsPolygonClosed(const Polygon& polygon, std::vector<Point2D*>& unconnectedPoints);
  static void IsPolygonClosedHelper(PointGroups& pointMap, Point2D* point);
  static std::string GroupingKey(const Point2D& point);
  // The same grouping as the text, as a number: the coordinates' bits.
  static std::uint64_t GroupingBits(const Point2D& point);
  static void ConnectSameLinePoints(Puzzle& puzzle, Polygon& polygon,
                                    std::vector<Point2D*>& unconnectedPoints);
  static Result<std::vector<PointPair>> GetUnconnectedPointPairs(
      const Polygon& polygon, std::vector<Point2D*> unconnectedPoints);
  static Result<void> ConnectPolygon(Puzzle& puzzle, Polygon& polygon, Point2D* point1,
                                     Point2D* point2, float puzzleSize);
  // None: both walks are blocked. An error: a walk cannot end.
  static Result<std::optional<std::vector<Point2D*>>> GetPointPath(
      Puzzle& puzzle, const std::vector<Polygon*>& polygons, Point2D* point1, Point2D* point2,
      float puzzleSize);
  static Result<std::optional<std::vector<Point2D*>>> GetPathAlongBorder(
      Puzzle& puzzle, const std::vector<Polygon*>& polygons, Point2D* point1, Point2D* point2,
      float puzzleSize, bool clockwise);
  static Point2D* GetNextCornerClockwise(Puzzle& puzzle, const Point2D& point, float puzzleSize);
  static Point2D* GetNextCornerCounterClockwise(Puzzle& puzzle, const Point2D& point,
                                                float puzzleSize);
  static bool IsPointOnLine(const Point2D& point, const Point2D& linePoint1,
                            const Point2D& linePoint2);
  static bool IsPointOnLine(const std::vector<Polygon*>& polygons, const Point2D& linePoint1,
                            const Point2D& linePoint2);
  static bool AnyPolygonContainPoint(const std::vector<Polygon*>& polygons, const Point2D& point);
  static std::vector<Polygon*> GetPolygonsWithEdge(const Edge2D& edge,
                                                   const std::vector<Polygon*>& polygons);

  // Grid snapping as used by CreatePuzzle (GridSnapper: only the corners a move touches are
  // judged again).
  static Result<void> SnapPointsToGrid(Puzzle& puzzle);
  // The straightforward snapping: every corner judged at every trial, the grid re-sorted for
  // every point. Same moves, same order; kept as the reference of the fast form.
  static Result<void> SnapPointsToGridStraightforward(Puzzle& puzzle);
  static Result<void> SnapPointToGrid(Puzzle& puzzle, Point2D& point,
                                      std::vector<Point2D*>& gridPoints);
  static SnapMove TryMovePointToGridPoint(Puzzle& puzzle, Point2D& point, const Point2D& gridPoint);

  static void RemovePoints(Puzzle& puzzle);
  static void RemovePoints(std::vector<Point2D*>& points);
  static void RemovePoints(std::vector<Edge2D*>& edges);

  // Grid points (i, j) for 0 <= i, j <= gridSize, i outer, j inner.
  static std::vector<Point2D*> MakeGridPoints(Puzzle& puzzle);
  // Distance from the point as snapping measures it (single precision).
  static float SnapDistance(const Point2D& from, const Point2D& to);
  // The verdict on one corner of a polygon as the snapping judges it.
  static SnapMove JudgeCorner(const Point2D& corner, const Edge2D* e1, const Edge2D* e2);
  // Whether an edge of the polygon that ends at the point (the very object) crosses another of
  // its edges, one sharing no end with it.
  static bool FoldsAtPoint(const Polygon& polygon, const Point2D& point);
  // The pieces the keepPiecesApart rule looks at for a move of the point: those with an edge end
  // (the very object) in common with a piece that has an edge ending at the point, in list order.
  static std::vector<const Polygon*> PiecesAround(const std::vector<Polygon*>& polygons,
                                                  const Point2D& point);
  // Whether an edge of one of the pieces that ends at the point crosses or touches an edge of one
  // of them that has no end equal to one of its own.
  static bool CrossesAtPoint(const std::vector<const Polygon*>& pieces, const Point2D& point);
  // Whether two edges that share no end (point equality) cross or touch.
  static bool EdgesMeetApart(const Edge2D& e, const Edge2D& f);
  static std::string OpenCornerError(const Point2D& movedPoint);
};

}  // namespace quorrel
