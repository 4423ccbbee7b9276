#pragma once
// Grid snapping that judges again only the corners a trial move can change. A move of one point
// changes the corners that are that point, the corners whose two edges end at it, and the corners
// that become or stop being equal to it; every other corner keeps its verdict, so the snapper
// keeps the verdicts and the set of corners that fail. The moves accepted and refused, and their
// order, are those of the straightforward form that judges every corner at every trial.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "generator/puzzle_creator.h"

namespace quorrel {

class GridSnapper {
 public:
  explicit GridSnapper(Puzzle& puzzle);

  // Snaps every point of the puzzle in list order; false when a corner turns out to be open.
  bool SnapAll(std::string* error);

 private:
  struct Slot {
    Polygon* polygon;
    Point2D* corner;
    Edge2D* e1;
    Edge2D* e2;
    SnapMove verdict;
  };

  int IdOf(const Point2D* point);
  std::int64_t CellKey(float x, float y) const;
  void IndexCorner(int pointId);
  void UnindexCorner(int pointId);
  void CollectNear(float x, float y, const Point2D& at);
  void CollectAffected(Point2D& point, float oldX, float oldY, const Point2D& target);
  void CollectOwn(Point2D& point, float oldX, float oldY);
  bool AnyCornerAt(const Point2D& at) const;
  void AddToTrial(int slot);
  void Reference(int slot);
  SnapMove TryMove(Point2D& point, const Point2D& target);
  bool SnapPoint(Point2D& point, std::string* error);

  Puzzle& puzzle_;
  float cellSize_ = 1.0f / 64;
  std::vector<Point2D*> gridPoints_;  // creation order
  std::vector<Slot> slots_;           // every corner of every polygon, in scan order
  std::set<int> failing_;             // slots whose verdict is not Accepted
  std::unordered_map<const Point2D*, int> ids_;
  std::vector<const Point2D*> pointsById_;
  std::vector<std::vector<int>> cornerSlots_;  // by point id: slots whose corner is the point
  std::vector<std::vector<int>> edgeSlots_;    // by point id: slots whose edges may end at it
  std::unordered_map<std::int64_t, std::vector<int>> cells_;  // corner point ids by position
  std::vector<std::int64_t> cellOf_;                          // by point id, for corners

  // One trial's scratch: affected slots, their new edges and verdicts.
  std::vector<int> trial_;
  std::vector<Slot> trialSlots_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t stampNow_ = 0;
};

}  // namespace quorrel
