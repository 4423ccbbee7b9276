/*
 * Builds level text from outlines in two phases. Each outline becomes a polygon of new points and
 * edges in a local Puzzle and is wound clockwise and cut once on trial, with complaints gathered
 * over all pieces, so one call can report several bad ones. Only when no piece failed are the
 * polygons cut again together and written out.
 */
#include "generator/outline_level.h"

#include "generator/puzzle.h"
#include "generator/puzzle_creator_worker.h"
#include "platform/format.h"

namespace quorrel {

Result<std::string> LevelTextFromOutlines(int gridSize,
                                          const std::vector<PieceOutlinePoints>& outlines,
                                          double timestampMilliseconds) {
  Puzzle puzzle;
  puzzle.gridSize = gridSize;
  std::string problems;
  const auto problem = [&problems](std::size_t piece, const std::string& text) {
    problems += Format("{0}piece {1}: {2}", problems.empty() ? "" : "\n", piece, text);
  };
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const PieceOutlinePoints& outline = outlines[i];
    if (outline.size() < 3) {
      problem(i, "it has fewer than three corners");
      continue;
    }
    Polygon* polygon = puzzle.NewPolygon();
    std::vector<Point2D*> corners;
    for (const Vector2& p : outline) corners.push_back(puzzle.NewPoint(p.x, p.y));
    // The modulo closes the ring: four corners give the edges 0-1, 1-2, 2-3 and 3-0. The outline
    // must not repeat its first corner at the end, since AddEdge skips the equal point and the
    // count below then falls short.
    for (std::size_t c = 0; c < corners.size(); ++c)
      polygon->AddEdge(puzzle.NewEdge(corners[c], corners[(c + 1) % corners.size()], false));
    // The chaining goes from corner to corner by shared edges: a corner met twice would branch.
    if (polygon->points.size() != corners.size()) {
      problem(i, "its outline passes one grid point twice");
      continue;
    }
    // The triangles are dropped here; this trial ties a failure to its piece's number, which
    // counts from 0.
    if (!PuzzleCreatorWorker::SetPointsClockwise(*polygon) ||
        !PuzzleCreatorWorker::GetTriangles(*polygon)) {
      problem(i, "it cannot be cut into triangles (its outline crosses itself?)");
      continue;
    }
    puzzle.polygons.push_back(polygon);
  }
  if (!problems.empty()) return Error{problems};
  const auto triangles = PuzzleCreatorWorker::GetTriangles(puzzle.polygons);
  if (!triangles) return Error{"the pieces cannot be cut into triangles: " + triangles.error()};
  return PuzzleCreatorWorker::CreateLevelFileContents(puzzle, triangles.value(),
                                                      timestampMilliseconds);
}

}  // namespace quorrel
