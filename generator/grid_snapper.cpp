#include "generator/grid_snapper.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace quorrel {
namespace {

const Point2D* OtherEnd(const Point2D& corner, const Edge2D& edge) {
  return corner.Equals(*edge.point1) ? edge.point2 : edge.point1;
}

// A corner whose neighbours see it under less than this is refused however the single-precision
// angle test rounds: the test's threshold is 20 degrees and its error is far below a degree.
constexpr double kSureSpikeSine = 0.32556815445715670;  // sin 19 degrees

constexpr int kNone = std::numeric_limits<int>::max();

// The whole cell a corner lies in, as one number; corners far off the board share one.
std::int64_t CornerCell(float fx, float fy) {
  const auto clamp = [](float v) {
    return std::isfinite(v) ? static_cast<std::int64_t>(std::clamp(v, -1e6f, 1e6f)) : -2000000;
  };
  return clamp(fx) * 4194304 + clamp(fy);
}

}  // namespace

GridSnapper::GridSnapper(Puzzle& puzzle) : puzzle_(puzzle) {
  side_ = puzzle.gridSize + 1;
  atGrid_.resize(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_));
  // A polygon listed twice keeps its first number; the marks only need one per object.
  for (std::size_t i = puzzle.polygons.size(); i-- > 0;)
    puzzle.polygons[i]->tag = static_cast<int>(i);
  aroundMark_.assign(puzzle.polygons.size(), 0);
  for (Polygon* polygon : puzzle.polygons) {
    // Every edge end takes part in the question whether a grid point is taken.
    for (const Edge2D* edge : polygon->edges) {
      for (const Point2D* end : {edge->point1, edge->point2}) {
        const auto id = static_cast<std::size_t>(IdOf(end));
        if (polygonsAt_.size() <= id) polygonsAt_.resize(id + 1);
        std::vector<const Polygon*>& at = polygonsAt_[id];
        if (std::find(at.begin(), at.end(), polygon) == at.end()) at.push_back(polygon);
      }
    }
    for (Point2D* corner : polygon->points) {
      const auto [e1, e2] = polygon->GetEdges(*corner);
      const int slot = static_cast<int>(slots_.size());
      slots_.push_back({polygon, corner, e1, e2, PuzzleCreator::JudgeCorner(*corner, e1, e2)});
      cornerSlots_[static_cast<std::size_t>(IdOf(corner))].push_back(slot);
      Reference(slot);
    }
  }
  for (std::size_t id = 0; id < pointsById_.size(); ++id) {
    if (cornerSlots_[id].empty()) continue;
    const Point2D& corner = *pointsById_[id];
    cornerCells_.emplace_back(CornerCell(std::floor(corner.x), std::floor(corner.y)),
                              static_cast<int>(id));
  }
  std::sort(cornerCells_.begin(), cornerCells_.end());
  failing_.assign(slots_.size() / 64 + 1, 0);
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    if (slots_[slot].verdict != SnapMove::Accepted) SetFailing(static_cast<int>(slot), true);
  }
  ownMark_.assign(slots_.size(), 0);
  trialMark_.assign(slots_.size(), 0);
  listed_.assign(atGrid_.size(), 0);
}

// The point's number in this snapper: kept in the point's tag, which an earlier snapper of the
// same puzzle may have set, hence the check.
int GridSnapper::IdOf(const Point2D* point) {
  const int tag = point->tag;
  if (tag >= 0 && static_cast<std::size_t>(tag) < pointsById_.size() &&
      pointsById_[static_cast<std::size_t>(tag)] == point) {
    return tag;
  }
  const int id = static_cast<int>(pointsById_.size());
  point->tag = id;
  pointsById_.push_back(point);
  cornerSlots_.emplace_back();
  edgeSlots_.emplace_back();
  gridOf_.push_back(-1);
  Place(id);
  return id;
}

// The grid point the point equals, if any. Equality is far tighter than half a unit, so only the
// nearest grid point can be it.
int GridSnapper::GridIndexOf(const Point2D& point) const {
  const float gx = std::nearbyint(point.x);
  const float gy = std::nearbyint(point.y);
  const auto last = static_cast<float>(side_ - 1);
  if (!(gx >= 0 && gx <= last && gy >= 0 && gy <= last)) return -1;
  if (!point.Equals(Point2D(gx, gy))) return -1;
  return static_cast<int>(gx) * side_ + static_cast<int>(gy);
}

void GridSnapper::Place(int id) {
  const int grid = GridIndexOf(*pointsById_[static_cast<std::size_t>(id)]);
  gridOf_[static_cast<std::size_t>(id)] = grid;
  if (grid >= 0) atGrid_[static_cast<std::size_t>(grid)].push_back(id);
}

void GridSnapper::Unplace(int id) {
  const int grid = gridOf_[static_cast<std::size_t>(id)];
  if (grid < 0) return;
  auto& members = atGrid_[static_cast<std::size_t>(grid)];
  members.erase(std::find(members.begin(), members.end(), id));
  gridOf_[static_cast<std::size_t>(id)] = -1;
}

void GridSnapper::Reference(int slot) {
  const Slot& s = slots_[static_cast<std::size_t>(slot)];
  for (const Edge2D* edge : {s.e1, s.e2}) {
    if (edge == nullptr) continue;
    edgeSlots_[static_cast<std::size_t>(IdOf(edge->point1))].push_back(slot);
    edgeSlots_[static_cast<std::size_t>(IdOf(edge->point2))].push_back(slot);
  }
}

void GridSnapper::SetFailing(int slot, bool failing) {
  std::uint64_t& word = failing_[static_cast<std::size_t>(slot) / 64];
  const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(slot) % 64);
  if (((word & bit) != 0) == failing) return;
  word ^= bit;
  failingCount_ += failing ? 1 : -1;
}

// The earliest failing slot below `below` that is neither the point's own nor, when `stamp` is
// the current trial's, in the trial; -1 when there is none.
int GridSnapper::FirstFailingOutside(int below, std::uint32_t stamp) const {
  if (failingCount_ == 0) return -1;
  for (std::size_t w = 0; w < failing_.size(); ++w) {
    std::uint64_t word = failing_[w];
    while (word != 0) {
      const int slot = static_cast<int>(w * 64) + std::countr_zero(word);
      if (slot >= below) return -1;
      word &= word - 1;
      const auto s = static_cast<std::size_t>(slot);
      if (ownMark_[s] == ownStamp_ || trialMark_[s] == stamp) continue;
      return slot;
    }
  }
  return -1;
}

// The slots a move of the point can change wherever it goes: its own corners, the corners whose
// edges end at it and the corners equal to where it stands. In slot order.
void GridSnapper::CollectOwn(Point2D& point) {
  ++ownStamp_;
  own_.clear();
  auto add = [&](int slot) {
    if (ownMark_[static_cast<std::size_t>(slot)] == ownStamp_) return;
    ownMark_[static_cast<std::size_t>(slot)] = ownStamp_;
    own_.push_back(slot);
  };
  const int id = IdOf(&point);
  for (const int slot : cornerSlots_[static_cast<std::size_t>(id)]) add(slot);
  auto& refs = edgeSlots_[static_cast<std::size_t>(id)];
  // Drop references that no longer hold while we are here, so the lists stay short.
  std::erase_if(refs, [&](int slot) {
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    return !EndsAt(s.e1, point) && !EndsAt(s.e2, point);
  });
  for (const int slot : refs) add(slot);
  // The point is off the grid, so it has not moved since the snapper began, and neither has
  // any corner equal to it: a corner that moved sits on a grid point, which the point is not
  // equal to. Both are found where the corners stood at the start.
  if (!(std::fabs(point.x) < kNearlyEqualRange && std::fabs(point.y) < kNearlyEqualRange)) {
    for (std::size_t other = 0; other < pointsById_.size(); ++other) {
      if (cornerSlots_[other].empty() || !pointsById_[other]->Equals(point)) continue;
      for (const int slot : cornerSlots_[other]) add(slot);
    }
    std::sort(own_.begin(), own_.end());
    return;
  }
  const float fx = std::floor(point.x);
  const float fy = std::floor(point.y);
  for (int dx = point.x - fx < kNearlyEqualReach ? -1 : 0;
       dx <= (fx + 1 - point.x < kNearlyEqualReach ? 1 : 0); ++dx) {
    for (int dy = point.y - fy < kNearlyEqualReach ? -1 : 0;
         dy <= (fy + 1 - point.y < kNearlyEqualReach ? 1 : 0); ++dy) {
      const std::int64_t cell =
          CornerCell(fx + static_cast<float>(dx), fy + static_cast<float>(dy));
      auto it = std::lower_bound(cornerCells_.begin(), cornerCells_.end(),
                                 std::pair<std::int64_t, int>{cell, -1});
      for (; it != cornerCells_.end() && it->first == cell; ++it) {
        const auto other = static_cast<std::size_t>(it->second);
        if (!pointsById_[other]->Equals(point)) continue;
        for (const int slot : cornerSlots_[other]) add(slot);
      }
    }
  }
  std::sort(own_.begin(), own_.end());
}

// Judges the point's slots with the point on some free grid point. There no other point is equal
// to it, so each slot takes the same edges at every free target, and a slot whose corner and
// neighbours are all other points keeps one verdict. The earliest such failing slot, or the
// earliest failing slot elsewhere, decides every free trial that the slots before it let pass.
void GridSnapper::MakePlan(Point2D& point) {
  plan_.free = false;
  plan_.decider = -1;
  plan_.deciderVerdict = SnapMove::Accepted;
  plan_.moving.clear();
  plan_.bounds.clear();
  const auto freeGrid = std::find_if(atGrid_.begin(), atGrid_.end(),
                                     [](const std::vector<int>& ids) { return ids.empty(); });
  if (freeGrid == atGrid_.end()) return;
  plan_.free = true;
  const Point2D& somewhere = *gridPoints_[static_cast<std::size_t>(freeGrid - atGrid_.begin())];

  plan_.decider =
      puzzle_.snapRules.judgeMovedCornersOnly ? -1 : FirstFailingOutside(kNone, trialStamp_ + 1);
  if (plan_.decider >= 0)
    plan_.deciderVerdict = slots_[static_cast<std::size_t>(plan_.decider)].verdict;

  point.x = somewhere.x;
  point.y = somewhere.y;
  for (const int slot : own_) {
    if (plan_.decider >= 0 && slot > plan_.decider) break;
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    const auto [e1, e2] = s.polygon->GetEdges(*s.corner);
    const Point2D* a = e1 != nullptr ? OtherEnd(*s.corner, *e1) : nullptr;
    const Point2D* b = e2 != nullptr ? OtherEnd(*s.corner, *e2) : nullptr;
    const bool moves =
        e1 != nullptr && e2 != nullptr && (s.corner == &point || a == &point || b == &point);
    if (!moves) {
      const SnapMove verdict = PuzzleCreator::JudgeCorner(*s.corner, e1, e2);
      if (verdict != SnapMove::Accepted) {
        plan_.decider = slot;
        plan_.deciderVerdict = verdict;
        break;
      }
      continue;
    }
    plan_.moving.push_back({slot, e1, e2});
    if (s.corner != &point || a == &point || b == &point) continue;
    const double mx = (static_cast<double>(a->x) + b->x) / 2;
    const double my = (static_cast<double>(a->y) + b->y) / 2;
    const double span =
        std::hypot(static_cast<double>(a->x) - b->x, static_cast<double>(a->y) - b->y);
    Bound bound{std::hypot(startX_ - mx, startY_ - my) + span / kSureSpikeSine + 1, {}};
    for (const Edge2D* edge : s.polygon->edges) {
      for (const Point2D* end : {edge->point1, edge->point2}) {
        if (end == &point) continue;
        const int grid = gridOf_[static_cast<std::size_t>(IdOf(end))];
        if (grid >= 0) bound.ends.push_back(grid);
      }
    }
    plan_.bounds.push_back(std::move(bound));
  }
  point.x = startX_;
  point.y = startY_;
}

// A trial on a free target: refused as soon as one moving slot fails; what else the plan cannot
// tell is left to the full trial.
SnapMove GridSnapper::TryFree(Point2D& point, int target) {
  const Point2D& to = *gridPoints_[static_cast<std::size_t>(target)];
  point.x = to.x;
  point.y = to.y;
  auto& moving = plan_.moving;
  for (std::size_t k = 0; k < moving.size(); ++k) {
    const Moving& m = moving[k];
    if (PuzzleCreator::JudgeCorner(*slots_[static_cast<std::size_t>(m.slot)].corner, m.e1, m.e2) !=
        SnapMove::Accepted) {
      point.x = startX_;
      point.y = startY_;
      // Any failing moving slot refuses the move, so the one that failed last is asked first.
      if (k > 0) std::swap(moving[0], moving[k]);
      return SnapMove::Rejected;
    }
  }
  point.x = startX_;
  point.y = startY_;
  return TryMove(point, target);
}

// The full trial: every slot the move can change is judged again; the earliest failing slot of
// the whole puzzle gives the verdict, as in the straightforward form.
SnapMove GridSnapper::TryMove(Point2D& point, int target) {
  ++trialStamp_;
  trial_.clear();
  for (const int id : atGrid_[static_cast<std::size_t>(target)]) {
    for (const int slot : cornerSlots_[static_cast<std::size_t>(id)]) {
      const auto s = static_cast<std::size_t>(slot);
      if (ownMark_[s] == ownStamp_ || trialMark_[s] == trialStamp_) continue;
      trialMark_[s] = trialStamp_;
      trial_.push_back(slot);
    }
  }
  const Point2D& to = *gridPoints_[static_cast<std::size_t>(target)];
  point.x = to.x;
  point.y = to.y;
  trialSlots_.clear();
  int firstFailing = -1;
  SnapMove firstVerdict = SnapMove::Accepted;
  auto judge = [&](int slot) {
    Slot s = slots_[static_cast<std::size_t>(slot)];
    std::tie(s.e1, s.e2) = s.polygon->GetEdges(*s.corner);
    s.verdict = PuzzleCreator::JudgeCorner(*s.corner, s.e1, s.e2);
    if (s.verdict != SnapMove::Accepted && (firstFailing < 0 || slot < firstFailing)) {
      firstFailing = slot;
      firstVerdict = s.verdict;
    }
    trialSlots_.push_back(s);
  };
  for (const int slot : own_) judge(slot);
  for (const int slot : trial_) judge(slot);
  // The earliest failing slot outside the trial keeps its verdict.
  const int outside =
      puzzle_.snapRules.judgeMovedCornersOnly
          ? -1
          : FirstFailingOutside(firstFailing < 0 ? kNone : firstFailing, trialStamp_);
  if (outside >= 0) {
    firstFailing = outside;
    firstVerdict = slots_[static_cast<std::size_t>(outside)].verdict;
  }
  if (firstFailing >= 0) {
    point.x = startX_;
    point.y = startY_;
    return firstVerdict;
  }
  if (puzzle_.snapRules.keepPiecesApart) {
    if (!aroundKnown_) {
      CollectAround(point);
      aroundKnown_ = true;
    }
    if (CrossesAround()) {
      point.x = startX_;
      point.y = startY_;
      return SnapMove::Rejected;
    }
  } else if (puzzle_.snapRules.keepPiecesSimple) {
    const auto id = static_cast<std::size_t>(IdOf(&point));
    for (const Polygon* polygon : id < polygonsAt_.size() ? polygonsAt_[id] : noPolygons_) {
      if (PuzzleCreator::FoldsAtPoint(*polygon, point)) {
        point.x = startX_;
        point.y = startY_;
        return SnapMove::Rejected;
      }
    }
  }
  std::size_t k = 0;
  for (const auto* list : {&own_, &trial_}) {
    for (const int slot : *list) {
      slots_[static_cast<std::size_t>(slot)] = trialSlots_[k++];
      SetFailing(slot, false);
      Reference(slot);
    }
  }
  const int id = IdOf(&point);
  Unplace(id);
  Place(id);
  return SnapMove::Accepted;
}

// PuzzleCreator::PiecesAround from the pieces at each edge end (their order does not matter to
// the question asked of them).
void GridSnapper::CollectAround(const Point2D& point) {
  around_.clear();
  ++aroundStamp_;
  const auto at = [&](const Point2D* p) -> const std::vector<const Polygon*>& {
    const auto id = static_cast<std::size_t>(IdOf(p));
    return id < polygonsAt_.size() ? polygonsAt_[id] : noPolygons_;
  };
  for (const Polygon* polygon : at(&point)) {
    for (const Edge2D* edge : polygon->edges) {
      for (const Point2D* end : {edge->point1, edge->point2}) {
        for (const Polygon* near : at(end)) {
          std::uint32_t& mark = aroundMark_[static_cast<std::size_t>(near->tag)];
          if (mark == aroundStamp_) continue;
          mark = aroundStamp_;
          around_.push_back(near);
        }
      }
    }
  }
  // The edges a trial moves, each once, and the others of the pieces around, which keep their
  // ends while the point's trials last (an edge between two of them is listed twice: asking twice
  // costs less than sorting the list).
  moved_.clear();
  others_.clear();
  for (const Polygon* near : around_) {
    for (const Edge2D* edge : near->edges) {
      if (!EndsAt(edge, point)) {
        const Point2D& c = *edge->point1;
        const Point2D& d = *edge->point2;
        others_.push_back(
            {std::min(c.x, d.x), std::max(c.x, d.x), std::min(c.y, d.y), std::max(c.y, d.y), edge});
      } else if (std::find(moved_.begin(), moved_.end(), edge) == moved_.end()) {
        moved_.push_back(edge);
      }
    }
  }
}

// PuzzleCreator::CrossesAtPoint on the pieces around the point, from the lists made for it: an
// edge that ends at the point meets no edge ending there too, by its identity.
bool GridSnapper::CrossesAround() const {
  for (const Edge2D* e : moved_) {
    const Point2D& a = *e->point1;
    const Point2D& b = *e->point2;
    const float left = std::min(a.x, b.x);
    const float right = std::max(a.x, b.x);
    const float bottom = std::min(a.y, b.y);
    const float top = std::max(a.y, b.y);
    for (const EdgeBox& f : others_) {
      // Most edges around lie clear of the moved one; the exact test looks at the rest.
      if (f.right < left || f.left > right || f.top < bottom || f.bottom > top) continue;
      if (PuzzleCreator::EdgesMeetApart(*e, *f.edge)) return true;
    }
  }
  return false;
}

// A target the plan shows to be refused: beyond the reach of one of the point's own corners and
// not where that corner could take other edges.
bool GridSnapper::Skippable(int target, float distance) const {
  if (!plan_.free) return false;
  for (const Bound& bound : plan_.bounds) {
    if (static_cast<double>(distance) <= bound.radius) continue;
    if (std::find(bound.ends.begin(), bound.ends.end(), target) == bound.ends.end()) return true;
  }
  return false;
}

GridSnapper::Candidate GridSnapper::Key(const Point2D& point, int index) const {
  return {PuzzleCreator::SnapDistance(point, *gridPoints_[static_cast<std::size_t>(index)]), index};
}

// The grid points within `radius` of the point on both axes, and the extra ones, in trial order:
// by distance, ties by creation order.
void GridSnapper::SortedBox(const Point2D& point, double radius, const std::vector<int>& extra) {
  ++listedStamp_;
  order_.clear();
  const int last = side_ - 1;
  const auto low = [&](double v) {
    return std::clamp(static_cast<int>(std::ceil(v - radius)), 0, last);
  };
  const auto high = [&](double v) {
    return std::clamp(static_cast<int>(std::floor(v + radius)), 0, last);
  };
  for (int i = low(point.x); radius >= 0 && i <= high(point.x); ++i) {
    for (int j = low(point.y); j <= high(point.y); ++j) {
      const int index = i * side_ + j;
      listed_[static_cast<std::size_t>(index)] = listedStamp_;
      order_.push_back(Key(point, index));
    }
  }
  for (const int index : extra) {
    if (listed_[static_cast<std::size_t>(index)] == listedStamp_) continue;
    listed_[static_cast<std::size_t>(index)] = listedStamp_;
    order_.push_back(Key(point, index));
  }
  std::sort(order_.begin(), order_.end());
}

Result<void> GridSnapper::SnapPoint(Point2D& point) {
  if (gridPoints_.empty() || GridIndexOf(point) >= 0) return {};
  startX_ = point.x;
  startY_ = point.y;
  aroundKnown_ = false;
  CollectOwn(point);
  MakePlan(point);

  // 1: accepted, 0: refused, -1: an open corner ends the snapping.
  auto attempt = [&](int target) {
    const SnapMove move = plan_.free && atGrid_[static_cast<std::size_t>(target)].empty()
                              ? TryFree(point, target)
                              : TryMove(point, target);
    if (move == SnapMove::Accepted) return 1;
    return move == SnapMove::OpenCorner ? -1 : 0;
  };
  const auto outcome = [&](int result) -> Result<void> {
    if (result < 0) return Error{PuzzleCreator::OpenCornerError(point)};
    return {};
  };

  // A slot that fails at every free target with a spike refuses every move that leaves its
  // edges alone, whatever the moving slots say. It is not a corner of the point (those move, or
  // are open), so only the target equal to its corner can give it other edges. No slot before it
  // reports an open corner at any target: those that can lose edges are judged in the plan, and
  // every other one only gains edges.
  const Slot* decider =
      plan_.decider >= 0 ? &slots_[static_cast<std::size_t>(plan_.decider)] : nullptr;
  if (plan_.free && decider != nullptr && plan_.deciderVerdict == SnapMove::Rejected &&
      decider->corner != &point) {
    const int grid = gridOf_[static_cast<std::size_t>(IdOf(decider->corner))];
    if (grid < 0) return {};
    return outcome(attempt(grid));
  }

  // Otherwise the grid points are tried in order, taken from ever larger boxes around the point;
  // a box's points closer than its half width come before every point outside it. Beyond the
  // nearest bound only the grid points of that corner's edge ends can still be accepted.
  double cap = std::numeric_limits<double>::infinity();
  const std::vector<int>* extra = nullptr;
  if (plan_.free && !plan_.moving.empty()) {
    for (const Bound& bound : plan_.bounds) {
      if (bound.radius < cap) {
        cap = bound.radius;
        extra = &bound.ends;
      }
    }
  }
  static const std::vector<int> kNoExtra;
  std::size_t tried = 0;
  for (double radius = 1.5;; radius *= 2) {
    const double box = std::min(radius, cap);
    const bool whole = box >= std::max({startX_, startY_, static_cast<float>(side_ - 1) - startX_,
                                        static_cast<float>(side_ - 1) - startY_});
    const bool last = box >= cap || whole;
    SortedBox(point, box, last && extra != nullptr ? *extra : kNoExtra);
    std::size_t settled = order_.size();
    if (!last) {
      const auto sure = static_cast<float>(box - 0.01);
      settled = static_cast<std::size_t>(
          std::partition_point(order_.begin(), order_.end(),
                               [&](const Candidate& c) { return c.distance < sure; }) -
          order_.begin());
    }
    for (std::size_t k = tried; k < settled; ++k) {
      if (Skippable(order_[k].index, order_[k].distance)) continue;
      const int result = attempt(order_[k].index);
      if (result != 0) return outcome(result);
    }
    tried = settled;
    if (last) return {};
  }
}

Result<void> GridSnapper::SnapAll() {
  puzzle_.gridPoints = PuzzleCreator::MakeGridPoints(puzzle_);
  gridPoints_ = puzzle_.gridPoints;
  // Index by position, so that a point list with copies of one object is walked as it stands.
  for (std::size_t i = 0; i < puzzle_.points.size(); ++i) {
    QUORREL_TRY(SnapPoint(*puzzle_.points[i]));
  }
  return {};
}

}  // namespace quorrel
