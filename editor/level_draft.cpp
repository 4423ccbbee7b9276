/*
 * Holds an editable level as a value and turns it from and into level data. Each edit copies the
 * current state, alters the copy and hands it to Change, which files the old state for undo; a
 * refused edit returns false and leaves state and history alone. Loading traces every piece's
 * triangles back to an outline. Analyse goes the other way, writing the level text, parsing it
 * again and passing it through the check and then the solver.
 */
#include "editor/level_draft.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "board/piece_outline.h"
#include "platform/format.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"

namespace quorrel {
namespace {

// A piece's boundary edges chained into one loop of grid points; none when they do not make one.
std::optional<std::vector<GridPoint>> TraceOutline(const PolygonData& piece) {
  // Links each boundary point to its neighbours, walks from point to point until the start comes
  // round again, then drops the points that lie on straight runs. The walk's direction depends on
  // the order of the edges, so callers cannot count on clockwise or anticlockwise corners.
  const std::vector<OutlineEdge> edges = BoundaryEdges(piece);
  // Edges are relative to the piece's lower-left corner, so its bounds are added to get board
  // points. A sum of 3.00005 counts as 3, while 2.5 makes the whole trace fail.
  const auto grid = [&piece](Vector2 v) -> std::optional<GridPoint> {
    const float x = v.x + piece.gridBounds.x, y = v.y + piece.gridBounds.y;
    if (std::fabs(x - std::round(x)) > 1e-4f || std::fabs(y - std::round(y)) > 1e-4f)
      return std::nullopt;
    return GridPoint{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  };
  std::map<std::pair<int, int>, std::vector<GridPoint>> next;
  for (const OutlineEdge& e : edges) {
    const auto a = grid(e.a), b = grid(e.b);
    if (!a || !b) return std::nullopt;
    // Each edge is entered from both ends, so a point on a simple loop ends up with exactly two
    // neighbours.
    next[{a->x, a->y}].push_back(*b);
    next[{b->x, b->y}].push_back(*a);
  }
  // A piece with no boundary edges stops here; the walk below reads the map's first entry.
  if (next.empty()) return std::nullopt;
  for (const auto& [point, neighbours] : next)
    if (neighbours.size() != 2) return std::nullopt;  // a pinch, or a piece in two parts
  std::vector<GridPoint> loop{GridPoint{next.begin()->first.first, next.begin()->first.second}};
  GridPoint previous = loop.front();
  GridPoint at = next.begin()->second.front();
  while (!(at == loop.front())) {
    loop.push_back(at);
    // Bounds the walk: a single loop cannot hold more points than the map.
    if (loop.size() > next.size()) return std::nullopt;
    const auto& neighbours = next[{at.x, at.y}];
    // Of the two neighbours, go on to the one the walk did not just come from.
    const GridPoint step = neighbours[0] == previous ? neighbours[1] : neighbours[0];
    previous = at;
    at = step;
  }
  if (loop.size() != next.size()) return std::nullopt;  // more than one loop
  // Corners on a straight run of edges are no corners of the shape.
  std::vector<GridPoint> corners;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    // Adding the size before taking 1 keeps the unsigned index from wrapping: with 4 points, i = 0
    // gives 3.
    const GridPoint a = loop[(i + loop.size() - 1) % loop.size()], b = loop[i],
                    c = loop[(i + 1) % loop.size()];
    // The cross product is zero when the three points are in line: (0,0), (1,0), (2,0) give 0 and
    // the middle one is dropped, while (0,0), (1,0), (1,1) give 1 and it stays.
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) != 0) corners.push_back(b);
  }
  return corners;
}

}  // namespace

LevelDraft::LevelDraft(int gridSize) : gridSize_(std::clamp(gridSize, 1, kMaxGridSize)) {}

Result<LevelDraft> LevelDraft::FromLevel(LevelData& level) {
  if (!level.IsPlayable()) return Error{level.ParseError()};
  // Checked before the constructor, which would clamp a 40-cell board to 32 and leave corners
  // outside it.
  if (level.GridSize() > kMaxGridSize)
    return Error{Format("its board of {0} cells a side is beyond the editor's {1}",
                        level.GridSize(), kMaxGridSize)};
  LevelDraft draft(level.GridSize());
  const auto& pieces = level.PolygonDatas();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::optional<std::vector<GridPoint>> outline = TraceOutline(pieces[i]);
    if (!outline)
      return Error{Format("piece {0}: its outline cannot be traced on the grid's points", i)};
    // Written straight into the state, not through Change, so a loaded level starts with no
    // history and undo cannot empty it.
    draft.state_.pieces.push_back(std::move(*outline));
  }
  return draft;
}

// An unchanged state adds no undo step and keeps the redo list. A real change clears that list,
// since its states followed from the one being replaced.
void LevelDraft::Change(State next) {
  if (next == state_) return;
  undo_.push_back(std::move(state_));
  redo_.clear();
  state_ = std::move(next);
}

bool LevelDraft::Press(GridPoint p) {
  if (!OnBoard(p)) return false;
  State next = state_;
  std::vector<GridPoint>& drawing = next.drawing;
  // Tested before the search below, which would also find the first corner and refuse it. With
  // only two corners drawn, pressing the first again does reach that search and returns false.
  if (drawing.size() >= 3 && p == drawing.front()) {
    next.pieces.push_back(std::move(drawing));
    next.drawing.clear();
  } else if (std::find(drawing.begin(), drawing.end(), p) != drawing.end()) {
    return false;
  } else {
    drawing.push_back(p);
  }
  Change(std::move(next));
  return true;
}

bool LevelDraft::RemoveLastCorner() {
  if (state_.drawing.empty()) return false;
  State next = state_;
  next.drawing.pop_back();
  Change(std::move(next));
  return true;
}

bool LevelDraft::CancelDrawing() {
  if (state_.drawing.empty()) return false;
  State next = state_;
  next.drawing.clear();
  Change(std::move(next));
  return true;
}

bool LevelDraft::DeletePiece(std::size_t index) {
  if (index >= state_.pieces.size()) return false;
  State next = state_;
  next.pieces.erase(next.pieces.begin() + static_cast<std::ptrdiff_t>(index));
  Change(std::move(next));
  return true;
}

bool LevelDraft::MoveCorner(std::size_t piece, std::size_t corner, GridPoint to) {
  if (!OnBoard(to) || piece >= state_.pieces.size() || corner >= state_.pieces[piece].size())
    return false;
  State next = state_;
  std::vector<GridPoint>& outline = next.pieces[piece];
  // The corner's own present place is in the outline too, so a move that goes nowhere is refused
  // here.
  if (std::find(outline.begin(), outline.end(), to) != outline.end()) return false;
  outline[corner] = to;
  Change(std::move(next));
  return true;
}

bool LevelDraft::SplitPiece(GridPoint a, GridPoint b) {
  // Tries the piece drawn last first and goes on to earlier ones until one can be cut.
  for (std::size_t i = state_.pieces.size(); i-- > 0;) {
    auto parts = SplitOutline(state_.pieces[i], a, b);
    if (!parts) continue;
    State next = state_;
    next.pieces[i] = std::move(parts->first);
    // The second part goes right after the first, so later pieces move up by one: cutting piece 1
    // of 0..2 makes the old piece 2 number 3.
    next.pieces.insert(next.pieces.begin() + static_cast<std::ptrdiff_t>(i + 1),
                       std::move(parts->second));
    Change(std::move(next));
    return true;
  }
  return false;
}

bool LevelDraft::MergePieces(std::size_t first, std::size_t second) {
  if (first == second || first >= state_.pieces.size() || second >= state_.pieces.size())
    return false;
  std::optional<Outline> merged = MergeOutlines(state_.pieces[first], state_.pieces[second]);
  if (!merged) return false;
  State next = state_;
  // Stored before the erase, while both indices still hold. Merging 2 with 0 replaces piece 2,
  // then removes piece 0, so the result ends up at index 1.
  next.pieces[first] = std::move(*merged);
  next.pieces.erase(next.pieces.begin() + static_cast<std::ptrdiff_t>(second));
  Change(std::move(next));
  return true;
}

std::optional<std::size_t> LevelDraft::PieceAt(Vector2 gridPoint) const {
  for (std::size_t i = state_.pieces.size(); i-- > 0;)
    if (Inside(state_.pieces[i], gridPoint)) return i;
  return std::nullopt;
}

// Where pieces share a corner point, the one drawn last is found. The pair gives the piece and
// corner indices that MoveCorner takes.
std::optional<std::pair<std::size_t, std::size_t>> LevelDraft::CornerAt(GridPoint p) const {
  for (std::size_t i = state_.pieces.size(); i-- > 0;) {
    const auto& outline = state_.pieces[i];
    const auto found = std::find(outline.begin(), outline.end(), p);
    if (found != outline.end())
      return std::make_pair(i, static_cast<std::size_t>(found - outline.begin()));
  }
  return std::nullopt;
}

bool LevelDraft::Undo() {
  if (undo_.empty()) return false;
  // The current state moves to the redo list before it is overwritten. States include the open
  // outline, so undoing the press that closed a piece brings its drawing back.
  redo_.push_back(std::move(state_));
  state_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

bool LevelDraft::Redo() {
  if (redo_.empty()) return false;
  // Pushed directly because Change would clear the redo list and lose the steps still to come.
  undo_.push_back(std::move(state_));
  state_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

Result<std::string> LevelDraft::LevelText(double timestampMilliseconds) const {
  std::vector<PieceOutlinePoints> outlines;
  for (const auto& piece : state_.pieces) {
    PieceOutlinePoints points;
    for (const GridPoint& p : piece)
      points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    outlines.push_back(std::move(points));
  }
  return LevelTextFromOutlines(gridSize_, outlines, timestampMilliseconds);
}

// Each stage runs only if the one before found nothing wrong, so an early return leaves solutions
// at -1.
DraftAnalysis LevelDraft::Analyse(std::uint64_t budget) const {
  DraftAnalysis analysis;
  if (state_.pieces.empty()) {
    analysis.problems.push_back("no piece yet: press grid points to draw one");
    return analysis;
  }
  const Result<std::string> text = LevelText(0);
  if (!text) {
    std::string lines = text.error();
    // Gives each line of the error its own entry: "a\nb" yields "a" from 0, then "b" from 2, where
    // no further break is found and the loop ends.
    for (std::size_t at = 0; at != std::string::npos;) {
      const std::size_t end = lines.find('\n', at);
      analysis.problems.push_back(lines.substr(at, end == std::string::npos ? end : end - at));
      at = end == std::string::npos ? end : end + 1;
    }
    return analysis;
  }
  LevelData level(MakeTextResource("draft", text.value()), "draft", 0);
  for (const LevelProblem& problem : CheckLevel(level))
    analysis.problems.push_back(problem.ToString());
  if (!analysis.problems.empty()) return analysis;
  // A failed solve is replaced by a default SolveResult, and the fields below are copied from
  // that.
  const SolveResult solved = SolveLevel(level, SolveOptions{1000, budget}).ValueOr({});
  analysis.solutions = solved.solutions;
  analysis.capped = solved.capped;
  analysis.gaveUp = solved.gaveUp;
  analysis.effort = solved.effort;
  return analysis;
}

}  // namespace quorrel
