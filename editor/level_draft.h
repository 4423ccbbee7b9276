#pragma once
// The level being drawn in the editor, as a plain model: pieces as outlines on the grid points of
// a square board, the outline being drawn, and the history behind undo and redo. Every change
// goes through one of its operations; the editor's screen only shows it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/outline_edit.h"
#include "generator/outline_level.h"
#include "platform/math.h"
#include "platform/result.h"
#include "puzzle/level_data.h"

namespace quorrel {

// What the level check and the solver say of the draft as it stands.
struct DraftAnalysis {
  std::vector<std::string> problems;  // empty: the game can play it
  std::int64_t solutions = -1;        // -1: not searched (problems, or nothing drawn)
  bool capped = false;                // "at least"
  bool gaveUp = false;
  std::uint64_t effort = 0;
};

class LevelDraft {
 public:
  static constexpr int kMaxGridSize = 32;  // a board drawn point by point
  explicit LevelDraft(int gridSize);
  // The pieces of a level file, each outline traced from its triangles; none when a piece's
  // outline cannot be traced (corners off the grid, a piece in two parts).
  static Result<LevelDraft> FromLevel(LevelData& level);

  int gridSize() const { return gridSize_; }
  const std::vector<std::vector<GridPoint>>& pieces() const { return state_.pieces; }
  const std::vector<GridPoint>& drawing() const { return state_.drawing; }

  // A press on grid point p: starts an outline, adds a corner, or (on the first corner, with three
  // or more) closes the outline into a piece. False when nothing changed (a corner already in
  // the outline, a point off the board).
  bool Press(GridPoint p);
  bool RemoveLastCorner();  // of the outline being drawn
  bool CancelDrawing();     // drops the outline being drawn
  bool DeletePiece(std::size_t index);
  bool MoveCorner(std::size_t piece, std::size_t corner, GridPoint to);
  // Cuts the piece whose outline holds both points in two along the straight line between them;
  // false when no piece can be cut there.
  bool SplitPiece(GridPoint a, GridPoint b);
  // Joins two pieces that share a stretch of outline into one (in the first one's place).
  bool MergePieces(std::size_t first, std::size_t second);
  // The piece a point of the grid's plane lies inside, the one drawn last where several do.
  std::optional<std::size_t> PieceAt(Vector2 gridPoint) const;
  // The piece whose outline has a corner at p, with the corner's index.
  std::optional<std::pair<std::size_t, std::size_t>> CornerAt(GridPoint p) const;

  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  // The level file of the closed pieces (the outline being drawn is not part of it).
  Result<std::string> LevelText(double timestampMilliseconds) const;
  // The check's problems and, when there are none, the solver's count (a search of at most
  // `budget` nodes, so the screen stays live on any board).
  DraftAnalysis Analyse(std::uint64_t budget = 200'000) const;

 private:
  struct State {
    std::vector<std::vector<GridPoint>> pieces;
    std::vector<GridPoint> drawing;
    bool operator==(const State&) const = default;
  };
  void Change(State next);
  bool OnBoard(GridPoint p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= gridSize_ && p.y <= gridSize_;
  }

  int gridSize_;
  State state_;
  std::vector<State> undo_;
  std::vector<State> redo_;
};

}  // namespace quorrel
