#pragma once
// Grid snapping that judges again only the corners a trial move can change, and tries only the
// grid points whose verdict is not already known. The moves accepted and refused, their order and
// the errors are those of the straightforward form that judges every corner at every trial.
//
// A move of one point changes the corners that are that point, the corners whose two edges end at
// it and the corners that become or stop being equal to it; every other corner keeps its verdict,
// so the snapper keeps the verdicts and the set of corners that fail.
//
// Where no other point stands on the target grid point (a free target), the corners a move can
// change and the edges they take are the same for every target, so they are worked out once per
// point and a trial there only judges the corners whose angle moves with the point. That also
// bounds the search: a corner of the point itself, between two fixed neighbours, is a spike once
// the point is far enough from them, and every target beyond that distance is refused.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "generator/puzzle_creator.h"

namespace quorrel {

class GridSnapper {
 public:
  explicit GridSnapper(Puzzle& puzzle);

  // Snaps every point of the puzzle in list order; an error when a corner turns out to be open.
  Result<void> SnapAll();

 private:
  struct Slot {
    Polygon* polygon;
    Point2D* corner;
    Edge2D* e1;
    Edge2D* e2;
    SnapMove verdict;
  };

  // A corner whose angle follows the moving point at every free target, with the edges it has
  // there.
  struct Moving {
    int slot;
    const Edge2D* e1;
    const Edge2D* e2;
  };

  // A corner of the moving point between two fixed neighbours: beyond `radius` from where the
  // point starts it is a spike at every target, unless the target is the grid point of one of
  // its polygon's edge ends, which can give it other edges.
  struct Bound {
    double radius;
    std::vector<int> ends;  // grid indices
  };

  // What the trials of one point have in common.
  struct Plan {
    bool free = false;  // false when every grid point is taken; nothing is known
    int decider = -1;   // earliest corner failing at every free target, or -1
    SnapMove deciderVerdict = SnapMove::Accepted;
    std::vector<Moving> moving;  // slots before the decider whose verdict moves
    std::vector<Bound> bounds;
  };

  struct Candidate {
    float distance;
    int index;
    bool operator<(const Candidate& o) const {
      return distance < o.distance || (distance == o.distance && index < o.index);
    }
  };

  int IdOf(const Point2D* point);
  int GridIndexOf(const Point2D& point) const;
  void Place(int id);
  void Unplace(int id);
  void Reference(int slot);

  void SetFailing(int slot, bool failing);
  int FirstFailingOutside(int below, std::uint32_t stamp) const;

  void CollectOwn(Point2D& point);
  void CollectAround(const Point2D& point);
  bool CrossesAround() const;
  void MakePlan(Point2D& point);
  SnapMove TryMove(Point2D& point, int target);
  SnapMove TryFree(Point2D& point, int target);
  bool Skippable(int target, float distance) const;

  Candidate Key(const Point2D& point, int index) const;
  void SortedBox(const Point2D& point, double radius, const std::vector<int>& extra);
  Result<void> SnapPoint(Point2D& point);

  Puzzle& puzzle_;
  int side_ = 0;                        // grid points per row
  std::vector<Point2D*> gridPoints_;    // creation order
  std::vector<Slot> slots_;             // every corner of every polygon, in scan order
  std::vector<std::uint64_t> failing_;  // bit per slot: verdict is not Accepted
  int failingCount_ = 0;
  std::vector<const Point2D*> pointsById_;
  std::vector<std::vector<int>> cornerSlots_;  // by point id: slots whose corner is the point
  std::vector<std::vector<int>> edgeSlots_;    // by point id: slots whose edges may end at it
  std::vector<int> gridOf_;                    // by point id: grid index it equals, or -1
  // The ids of the corners by the cell they stood in at the start, ordered by cell.
  std::vector<std::pair<std::int64_t, int>> cornerCells_;
  // By point id: the polygons with an edge that ends at the point.
  std::vector<std::vector<const Polygon*>> polygonsAt_;
  const std::vector<const Polygon*> noPolygons_;
  std::vector<std::vector<int>> atGrid_;  // by grid index: ids of the points equal to it

  // The current point: the slots any move of it changes (`own_`, marked with `ownStamp_`) and
  // the plan for its free targets.
  std::vector<int> own_;
  std::vector<std::uint32_t> ownMark_;
  std::uint32_t ownStamp_ = 0;
  Plan plan_;
  // The pieces around the current point, once a trial needs them.
  std::vector<const Polygon*> around_;
  std::vector<const Edge2D*> moved_;  // their edges that end at the point
  // An edge and its bounding box.
  struct EdgeBox {
    float left;
    float right;
    float bottom;
    float top;
    const Edge2D* edge;
  };
  std::vector<EdgeBox> others_;  // and the rest of their edges
  bool aroundKnown_ = false;
  std::vector<std::uint32_t> aroundMark_;  // by polygon tag, stamp of the last CollectAround
  std::uint32_t aroundStamp_ = 0;
  float startX_ = 0;
  float startY_ = 0;

  // One trial's scratch: the slots beyond `own_`, their new edges and verdicts.
  std::vector<int> trial_;
  std::vector<Slot> trialSlots_;
  std::vector<std::uint32_t> trialMark_;
  std::uint32_t trialStamp_ = 0;

  std::vector<Candidate> order_;
  std::vector<std::uint32_t> listed_;  // by grid index, stamp of the last SortedBox
  std::uint32_t listedStamp_ = 0;
};

}  // namespace quorrel
