#include "generator/grid_snapper.h"

#include <algorithm>
#include <cmath>
#include <utility>


namespace quorrel {
namespace {

struct Candidate {
  float distance;
  int index;
  bool operator<(const Candidate& o) const {
    return distance < o.distance || (distance == o.distance && index < o.index);
  }
};

bool EndsAt(const Edge2D* edge, const Point2D* point) {
  return edge != nullptr && (edge->point1 == point || edge->point2 == point);
}

}  // namespace

GridSnapper::GridSnapper(Puzzle& puzzle) : puzzle_(puzzle) {
  // The cell must be wider than the equality tolerance (1e-6 relative) at the far border.
  cellSize_ = std::max(1.0f / 64, 4e-6f * static_cast<float>(puzzle.gridSize));
  for (Polygon* polygon : puzzle.polygons) {
    for (Point2D* corner : polygon->points) {
      const auto [e1, e2] = polygon->GetEdges(*corner);
      const int slot = static_cast<int>(slots_.size());
      slots_.push_back({polygon, corner, e1, e2, PuzzleCreator::JudgeCorner(*corner, e1, e2)});
      if (slots_.back().verdict != SnapMove::Accepted) failing_.insert(slot);
      const int id = IdOf(corner);
      if (cornerSlots_[static_cast<std::size_t>(id)].empty()) IndexCorner(id);
      cornerSlots_[static_cast<std::size_t>(id)].push_back(slot);
      Reference(slot);
    }
  }
  stamp_.assign(slots_.size(), 0);
}

int GridSnapper::IdOf(const Point2D* point) {
  const auto [it, added] = ids_.emplace(point, static_cast<int>(ids_.size()));
  if (added) {
    pointsById_.push_back(point);
    cornerSlots_.emplace_back();
    edgeSlots_.emplace_back();
    cellOf_.push_back(0);
  }
  return it->second;
}

std::int64_t GridSnapper::CellKey(float x, float y) const {
  const auto cx = static_cast<std::int64_t>(std::floor(x / cellSize_));
  const auto cy = static_cast<std::int64_t>(std::floor(y / cellSize_));
  return (cx << 32) ^ (cy & 0xffffffff);
}

void GridSnapper::IndexCorner(int pointId) {
  const Point2D* point = pointsById_[static_cast<std::size_t>(pointId)];
  const std::int64_t key = CellKey(point->x, point->y);
  cellOf_[static_cast<std::size_t>(pointId)] = key;
  cells_[key].push_back(pointId);
}

void GridSnapper::UnindexCorner(int pointId) {
  auto& members = cells_[cellOf_[static_cast<std::size_t>(pointId)]];
  members.erase(std::find(members.begin(), members.end(), pointId));
}

void GridSnapper::Reference(int slot) {
  const Slot& s = slots_[static_cast<std::size_t>(slot)];
  for (const Edge2D* edge : {s.e1, s.e2}) {
    if (edge == nullptr) continue;
    edgeSlots_[static_cast<std::size_t>(IdOf(edge->point1))].push_back(slot);
    edgeSlots_[static_cast<std::size_t>(IdOf(edge->point2))].push_back(slot);
  }
}

void GridSnapper::AddToTrial(int slot) {
  if (stamp_[static_cast<std::size_t>(slot)] == stampNow_) return;
  stamp_[static_cast<std::size_t>(slot)] = stampNow_;
  trial_.push_back(slot);
}

// Corners equal to `at` sit in the same or a neighbouring cell of (x, y).
void GridSnapper::CollectNear(float x, float y, const Point2D& at) {
  const auto cx = static_cast<std::int64_t>(std::floor(x / cellSize_));
  const auto cy = static_cast<std::int64_t>(std::floor(y / cellSize_));
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      const auto it = cells_.find(((cx + dx) << 32) ^ ((cy + dy) & 0xffffffff));
      if (it == cells_.end()) continue;
      for (const int id : it->second) {
        const auto& corners = cornerSlots_[static_cast<std::size_t>(id)];
        if (corners.empty() || !slots_[static_cast<std::size_t>(corners.front())].corner->Equals(at)) {
          continue;
        }
        for (const int slot : corners) AddToTrial(slot);
      }
    }
  }
}

bool GridSnapper::AnyCornerAt(const Point2D& at) const {
  const auto cx = static_cast<std::int64_t>(std::floor(at.x / cellSize_));
  const auto cy = static_cast<std::int64_t>(std::floor(at.y / cellSize_));
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      const auto it = cells_.find(((cx + dx) << 32) ^ ((cy + dy) & 0xffffffff));
      if (it == cells_.end()) continue;
      for (const int id : it->second) {
        const auto& corners = cornerSlots_[static_cast<std::size_t>(id)];
        if (!corners.empty() && slots_[static_cast<std::size_t>(corners.front())].corner->Equals(at)) {
          return true;
        }
      }
    }
  }
  return false;
}

void GridSnapper::CollectAffected(Point2D& point, float oldX, float oldY, const Point2D& target) {
  CollectOwn(point, oldX, oldY);
  CollectNear(target.x, target.y, target);
}

// The slots a move of the point can change wherever it goes: its own corners, the corners whose
// edges end at it and the corners equal to where it stands.
void GridSnapper::CollectOwn(Point2D& point, float oldX, float oldY) {
  ++stampNow_;
  trial_.clear();
  const int id = IdOf(&point);
  if (stamp_.size() < slots_.size()) stamp_.resize(slots_.size(), 0);
  for (const int slot : cornerSlots_[static_cast<std::size_t>(id)]) AddToTrial(slot);
  auto& refs = edgeSlots_[static_cast<std::size_t>(id)];
  // Drop references that no longer hold while we are here, so the lists stay short.
  std::erase_if(refs, [&](int slot) {
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    return !EndsAt(s.e1, &point) && !EndsAt(s.e2, &point);
  });
  for (const int slot : refs) AddToTrial(slot);
  const Point2D old(oldX, oldY);
  CollectNear(oldX, oldY, old);
}

SnapMove GridSnapper::TryMove(Point2D& point, const Point2D& target) {
  const float oldX = point.x;
  const float oldY = point.y;
  CollectAffected(point, oldX, oldY, target);
  point.x = target.x;
  point.y = target.y;
  trialSlots_.clear();
  int firstFailing = -1;
  for (const int slot : trial_) {
    Slot s = slots_[static_cast<std::size_t>(slot)];
    std::tie(s.e1, s.e2) = s.polygon->GetEdges(*s.corner);
    s.verdict = PuzzleCreator::JudgeCorner(*s.corner, s.e1, s.e2);
    if (s.verdict != SnapMove::Accepted && (firstFailing < 0 || slot < firstFailing)) {
      firstFailing = slot;
    }
    trialSlots_.push_back(s);
  }
  // The earliest failing corner outside the trial keeps its verdict.
  for (const int slot : failing_) {
    if (firstFailing >= 0 && slot > firstFailing) break;
    if (stamp_[static_cast<std::size_t>(slot)] == stampNow_) continue;
    firstFailing = slot;
    break;
  }
  if (firstFailing >= 0) {
    point.x = oldX;
    point.y = oldY;
    const bool inTrial = stamp_[static_cast<std::size_t>(firstFailing)] == stampNow_;
    if (!inTrial) return slots_[static_cast<std::size_t>(firstFailing)].verdict;
    for (std::size_t k = 0; k < trial_.size(); ++k) {
      if (trial_[k] == firstFailing) return trialSlots_[k].verdict;
    }
    return SnapMove::Rejected;
  }
  for (std::size_t k = 0; k < trial_.size(); ++k) {
    slots_[static_cast<std::size_t>(trial_[k])] = trialSlots_[k];
    failing_.erase(trial_[k]);
    Reference(trial_[k]);
  }
  const int id = IdOf(&point);
  if (!cornerSlots_[static_cast<std::size_t>(id)].empty()) {
    UnindexCorner(id);
    const std::int64_t key = CellKey(point.x, point.y);
    cellOf_[static_cast<std::size_t>(id)] = key;
    cells_[key].push_back(id);
  }
  return SnapMove::Accepted;
}

bool GridSnapper::SnapPoint(Point2D& point, std::string* error) {
  if (gridPoints_.empty()) return true;
  auto key = [&](std::size_t i) {
    return Candidate{PuzzleCreator::SnapDistance(point, *gridPoints_[i]), static_cast<int>(i)};
  };
  Candidate nearest = key(0);
  for (std::size_t i = 1; i < gridPoints_.size(); ++i) nearest = std::min(nearest, key(i));
  if (point.Equals(*gridPoints_[static_cast<std::size_t>(nearest.index)])) return true;

  // A failing corner that comes before every corner this point can change, and that no move of
  // the point can reach, decides every trial: the move is refused (or the open corner reported)
  // without trying it. Only targets where some corner stands can still change that corner.
  CollectOwn(point, point.x, point.y);
  int firstOwn = -1;
  for (const int slot : trial_) firstOwn = firstOwn < 0 ? slot : std::min(firstOwn, slot);
  int blocker = -1;
  for (const int slot : failing_) {
    if (stamp_[static_cast<std::size_t>(slot)] != stampNow_) {
      blocker = slot;
      break;
    }
  }
  const bool blocked = blocker >= 0 && (firstOwn < 0 || blocker < firstOwn);
  std::vector<Candidate> order;
  if (blocked) {
    const bool open = slots_[static_cast<std::size_t>(blocker)].verdict == SnapMove::OpenCorner;
    const Point2D& first = *gridPoints_[static_cast<std::size_t>(nearest.index)];
    if (open && !AnyCornerAt(first)) {
      if (error != nullptr) *error = PuzzleCreator::OpenCornerError(point);
      return false;
    }
    if (!open) {
      const int side = puzzle_.gridSize + 1;
      std::vector<char> taken(gridPoints_.size(), 0);
      for (std::size_t id = 0; id < cornerSlots_.size(); ++id) {
        if (cornerSlots_[id].empty()) continue;
        const Point2D& c = *slots_[static_cast<std::size_t>(cornerSlots_[id].front())].corner;
        const float gx = std::nearbyint(c.x);
        const float gy = std::nearbyint(c.y);
        if (gx < 0 || gy < 0 || gx >= static_cast<float>(side) || gy >= static_cast<float>(side)) continue;
        const auto index = static_cast<std::size_t>(static_cast<int>(gx) * side + static_cast<int>(gy));
        if (taken[index] == 0 && c.Equals(*gridPoints_[index])) {
          taken[index] = 1;
          order.push_back(key(index));
        }
      }
      std::sort(order.begin(), order.end());
      for (const Candidate& candidate : order) {
        const SnapMove move = TryMove(point, *gridPoints_[static_cast<std::size_t>(candidate.index)]);
        if (move == SnapMove::Accepted) return true;
        if (move == SnapMove::OpenCorner) {
          if (error != nullptr) *error = PuzzleCreator::OpenCornerError(point);
          return false;
        }
      }
      return true;
    }
  }
  order.reserve(gridPoints_.size());
  for (std::size_t i = 0; i < gridPoints_.size(); ++i) order.push_back(key(i));
  // Only as much of the order as the trials reach is sorted; the order itself is total.
  std::size_t sorted = std::min<std::size_t>(16, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(sorted), order.end());
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k == sorted) {
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(sorted), order.end());
      sorted = order.size();
    }
    const Point2D& target = *gridPoints_[static_cast<std::size_t>(order[k].index)];
    const SnapMove move = TryMove(point, target);
    if (move == SnapMove::Accepted) return true;
    if (move == SnapMove::OpenCorner) {
      if (error != nullptr) *error = PuzzleCreator::OpenCornerError(point);
      return false;
    }
  }
  return true;
}

bool GridSnapper::SnapAll(std::string* error) {
  puzzle_.gridPoints = PuzzleCreator::MakeGridPoints(puzzle_);
  gridPoints_ = puzzle_.gridPoints;
  // Index by position, so that a point list with copies of one object is walked as it stands.
  for (std::size_t i = 0; i < puzzle_.points.size(); ++i) {
    if (!SnapPoint(*puzzle_.points[i], error)) return false;
  }
  return true;
}

}  // namespace quorrel
