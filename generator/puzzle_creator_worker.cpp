/*
 * Makes puzzle levels one at a time and writes each as a JSON file. A step draws a piece count,
 * has a puzzle cut, chains each piece's edges into a clockwise ring, clips the ring into triangles
 * and turns these into text. That text is read back and checked before it reaches the folder. A
 * level that fails on the way is either recorded and drawn again by the next step or ends the job
 * with an exception, depending on the failure limit. The random source, the level in hand and the
 * failure count carry over from step to step, so a redraw continues where the failed draw left
 * off.
 */
#include "generator/puzzle_creator_worker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <utility>

#include "generator/puzzle_creator.h"
#include "platform/files.h"
#include "platform/format.h"
#include "puzzle/level_check.h"

namespace quorrel {
namespace {

// Number 0 gives the bare prefix, so with prefix "cut" the names run cut, cut_1, cut_2.
std::string NumberedName(const std::string& prefix, int n) {
  return n == 0 ? prefix : prefix + "_" + std::to_string(n);
}

std::string LevelPath(const std::string& folder, const std::string& name) {
  return Format("{0}/{1}.json", folder, name);
}

}  // namespace

PuzzleCreatorWorker::PuzzleCreatorWorker(int numLevelsToWrite, int minShapeCount, int maxShapeCount,
                                         std::string prefix, std::string folder,
                                         bool overwriteFiles, RandomSource randomSource)
    : numLevels(numLevelsToWrite),
      minShapes(minShapeCount),
      maxShapes(maxShapeCount),
      filenamePrefix(std::move(prefix)),
      outFolderPath(std::move(folder)),
      overwrite(overwriteFiles),
      random(randomSource),
      now_(NowMilliseconds) {}

// The thread runs our DoWork: it must end before this object's members go.
PuzzleCreatorWorker::~PuzzleCreatorWorker() {
  // Stop has to come first: Join alone would wait for the remaining levels to be made.
  Stop();
  Join();
}

void PuzzleCreatorWorker::Begin() {
  // File naming, progress and the stop test in DoWork all count from this value.
  numLevelsGenerated = 0;
}

// One call makes at most one level. Every early return leaves numLevelsGenerated as it was, so a
// failed level uses up neither a number nor a file name.
void PuzzleCreatorWorker::DoWork() {
  // A level is taken only when none is in hand. After a failure level_ is still set, so the redraw
  // skips this block and goes on drawing from the same stream; seeding again here would repeat the
  // very draw that failed. An index without a file name ends the job just as a negative one does.
  if (nextLevel_ && level_ < 0) {
    level_ = nextLevel_();
    if (level_ < 0 || static_cast<std::size_t>(level_) >= fileNames_.size()) return Stop();
    random = RandomSource(streamSeed_, static_cast<std::uint32_t>(level_));
  }
  const int numShapes = random.Range(minShapes, maxShapes + 1);
  Result<std::unique_ptr<Puzzle>> puzzle =
      PuzzleCreator::CreatePuzzle(numShapes, random, SnapMethod::Fast, snapPasses_, snapRules_);
  if (!puzzle) return Failed(numShapes, puzzle.error());
  // This also changes the puzzle: the edges of its polygons are reordered and turned, and their
  // points rebuilt. The triangles point at the puzzle's own points, so the puzzle must stay alive
  // until the text is made.
  const Result<std::vector<TriangulatedPolygon>> triangles = GetTriangles(puzzle.value()->polygons);
  if (!triangles) return Failed(numShapes, triangles.error());
  const std::string text = CreateLevelFileContents(*puzzle.value(), triangles.value(), now_());
  // Judged on the text as written, so rounding in the text cannot slip a bad level through. The
  // snapping judges corner angles only, so a corner may be pulled across a neighbour's edge and
  // leave pieces that overlap, a hole, or a piece folded over itself. The text is parsed once
  // for every check.
  const Result<JsonNode> parsed = ParseJson(text);
  LevelData level(MakeTextResource("generated", text), "generated", 0);
  level.ReadParsedLevelFile(parsed);
  LevelCheckOptions rules;
  rules.requireClockwise = true;
  rules.requireWholeCorners = wholeCellsOnly_;
  const std::vector<LevelProblem> problems = CheckLevel(level, rules);
  if (!problems.empty()) return Failed(numShapes, problems.front().ToString());
  // The plugged-in check runs last, so it sees only levels that passed the built-in rules.
  if (levelCheck_) {
    if (const Result<void> fit = levelCheck_(text, level); !fit)
      return Failed(numShapes, fit.error());
  }

  // With level streams the name follows from the level's index, not from how many levels this job
  // has written, so jobs sharing a counter do not depend on each other's progress.
  const std::string name =
      nextLevel_ ? fileNames_[static_cast<std::size_t>(level_)] : GetFilename();
  // A file that cannot be written ends the job: the next one would fail the same way. Each file
  // is whole or absent; the front end makes the batch durable once, at its end.
  if (Result<void> written = files::WriteTextUnsynced(LevelPath(outFolderPath, name), text);
      !written) {
    throw std::runtime_error(
        Format("cannot write {0}: {1}", LevelPath(outFolderPath, name), written.error()));
  }
  // Recorded before the counter goes up, so the index starts at 0. Without level streams the level
  // field is -1.
  written_.push_back({name, numShapes, numLevelsGenerated, level_});
  // Only a written level clears the failure count, and clearing level_ lets the next step take a
  // new one.
  failuresInRow_ = 0;
  level_ = -1;
  numLevelsGenerated += 1;
  SetProgress(static_cast<float>(numLevelsGenerated) / static_cast<float>(numLevels));
  // With level streams the count does not end the job; it runs until nextLevel_ has nothing left
  // to give.
  if (!nextLevel_ && numLevelsGenerated >= numLevels) Stop();
}

// The worker's failure path is an exception caught by its run loop, which records the text.
void PuzzleCreatorWorker::Failed(int pieces, const std::string& error) {
  // Without a limit the first failure ends the job and is not added to failures_. With a limit of
  // 3, two failures in a row are recorded and return normally, so the next step tries again; the
  // third is recorded too and then throws.
  if (maxFailuresInRow_ <= 0) throw std::runtime_error(error);
  failures_.push_back({pieces, error});
  if (++failuresInRow_ >= maxFailuresInRow_) {
    throw std::runtime_error(
        Format("{0} levels failed in a row; the last: {1}", failuresInRow_, error));
  }
}

std::string PuzzleCreatorWorker::GetFilename() const {
  // Given names come first, by position; once the counter passes the end of the list, the prefix
  // rules below apply.
  if (static_cast<std::size_t>(numLevelsGenerated) < fileNames_.size()) {
    return fileNames_[static_cast<std::size_t>(numLevelsGenerated)];
  }
  if (!overwrite) return GetUniqueFilename();
  return NumberedName(filenamePrefix, numLevelsGenerated);
}

std::string PuzzleCreatorWorker::GetUniqueFilename() const {
  // The search starts at the counter rather than at 0, so names already passed are not probed
  // again.
  for (int n = numLevelsGenerated;; ++n) {
    const std::string name = NumberedName(filenamePrefix, n);
    if (!files::Exists(LevelPath(outFolderPath, name))) return name;
  }
}

std::vector<std::string> PuzzleCreatorWorker::PlanFilenames(const std::string& prefix,
                                                            const std::string& folder,
                                                            bool overwrite, int count) {
  std::vector<std::string> names;
  // Planned names are not on disk yet, so they are remembered here and count as taken. With prefix
  // "a", three levels and a_1.json present, the plan is a, a_2, a_3: level 1 skips the file, and
  // level 2 skips the a_2 just planned.
  std::set<std::string> planned;
  for (int level = 0; level < count; ++level) {
    int n = level;
    if (!overwrite) {
      while (planned.count(NumberedName(prefix, n)) != 0 ||
             files::Exists(LevelPath(folder, NumberedName(prefix, n)))) {
        ++n;
      }
    }
    names.push_back(NumberedName(prefix, n));
    planned.insert(names.back());
  }
  return names;
}

Result<std::vector<TriangulatedPolygon>> PuzzleCreatorWorker::GetTriangles(
    const std::vector<Polygon*>& polygons) {
  std::vector<TriangulatedPolygon> result;
  result.reserve(polygons.size());
  for (Polygon* polygon : polygons) {
    // Must come before the clipping, which reads polygon.points and relies on their clockwise
    // order.
    QUORREL_TRY(SetPointsClockwise(*polygon));
    Result<TriangulatedPolygon> triangles = GetTriangles(*polygon);
    QUORREL_TRY(triangles);
    result.push_back(std::move(triangles).value());
  }
  return result;
}

// Sorts the edges in place so that each starts where the one before ends, then takes the start
// points as the ring. Ends are matched by value, not by pointer. For edges AB, CB, AC the second
// is turned to BC and the third to CA, giving the ring A, B, C.
Result<void> PuzzleCreatorWorker::SetPointsClockwise(Polygon& polygon) {
  auto& edges = polygon.edges;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const Point2D& end = *edges[i]->point2;
    // Zero can stand for "not found" because the search starts at i + 1, which is at least 1.
    std::size_t next = 0;
    for (std::size_t j = i + 1; j < edges.size() && next == 0; ++j) {
      if (end.Equals(*edges[j]->point1)) {
        next = j;
      } else if (end.Equals(*edges[j]->point2)) {
        std::swap(edges[j]->point1, edges[j]->point2);  // continue the chain the right way round
        next = j;
      }
    }
    if (next == 0) {
      return quorrel::Error{Format(
          "the edges of a piece do not form one chain (nothing goes on from {0})", end.ToString())};
    }
    // Edges 0 to i + 1 now form the finished part of the chain; the edge displaced from i + 1
    // stays among those still to be searched.
    std::swap(edges[i + 1], edges[next]);
  }
  polygon.points.clear();
  for (Edge2D* edge : edges) polygon.points.push_back(edge->point1);
  // Only the points are reversed. The edges keep the direction of the chain, so afterwards they
  // may run against the points.
  if (!IsClockwise(polygon.points)) std::reverse(polygon.points.begin(), polygon.points.end());
  return {};
}

// Sums twice the signed area between each side and the x axis, positive for clockwise with y
// pointing up. The unit square (0,0), (0,1), (1,1), (1,0) gives 0 + 2 + 0 + 0 = 2. Points on one
// line enclose nothing and do not count as clockwise.
bool PuzzleCreatorWorker::IsClockwise(const std::vector<Point2D*>& points) {
  float sum = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point2D& p = *points[i];
    const Point2D& q = *points[(i + 1) % points.size()];
    sum += (q.x - p.x) * (q.y + p.y);
  }
  return sum > 0;
}

// Ear clipping: finds a corner whose triangle with its two neighbours lies inside the piece, cuts
// it off and repeats on the rest. A ring of n corners gives n - 2 triangles, so 5 corners become 9
// entries. The entries are the polygon's own point pointers, not copies.
Result<TriangulatedPolygon> PuzzleCreatorWorker::GetTriangles(const Polygon& polygon) {
  std::vector<Point2D*> remaining = polygon.points;
  TriangulatedPolygon result;
  std::size_t i = 0;
  while (!remaining.empty()) {
    const std::size_t n = remaining.size();
    if (n < 3)
      return quorrel::Error{Format("a piece with {0} corners cannot be cut into triangles", n)};
    // Each round either removes a corner or moves i on, so the loop ends; getting here means every
    // remaining corner was tried since the last cut.
    if (i >= n) return quorrel::Error{Format("no ear left to cut among {0} corners", n)};
    // Corner, next, previous is a rotation of previous, corner, next, so the triangle keeps the
    // ring's direction.
    Point2D* const triangle[3] = {remaining[i], remaining[(i + 1) % n],
                                  remaining[i == 0 ? n - 1 : i - 1]};
    if (n == 3) {
      result.insert(result.end(), std::begin(triangle), std::end(triangle));
      return result;
    }
    const std::vector<Point2D*> corners(std::begin(triangle), std::end(triangle));
    // In a clockwise ring a triangle that is not clockwise marks an inward or straight corner,
    // which is no ear. Another corner inside the triangle means the cut would run across the
    // piece's outline.
    if (IsClockwise(corners) && !ContainsAnyOtherPoint(triangle, remaining)) {
      result.insert(result.end(), std::begin(triangle), std::end(triangle));
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
      // Removing a corner changes its neighbours' triangles, so corners refused earlier may now be
      // ears.
      i = 0;
    } else {
      ++i;
    }
  }
  return result;
}

bool PuzzleCreatorWorker::ContainsAnyOtherPoint(Point2D* const (&triangle)[3],
                                                const std::vector<Point2D*>& polygonPoints) {
  for (const Point2D* p : polygonPoints) {
    // Compared by value, so a separate point object at the same place as a triangle corner does
    // not block the cut.
    if (p->Equals(*triangle[0]) || p->Equals(*triangle[1]) || p->Equals(*triangle[2])) continue;
    if (IsPointInTriangle(*p, *triangle[0], *triangle[1], *triangle[2])) return true;
  }
  return false;
}

// The point is inside when it lies on the same side of all three lines, whichever way round the
// triangle runs. For (1,1) in (0,0), (0,4), (4,0) the signs are -4, -8 and -4, so it is inside.
bool PuzzleCreatorWorker::IsPointInTriangle(const Point2D& p, const Point2D& t1, const Point2D& t2,
                                            const Point2D& t3) {
  const float d1 = Sign(p, t1, t2);
  const float d2 = Sign(p, t2, t3);
  const float d3 = Sign(p, t3, t1);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);  // on an edge or a corner counts as inside
}

// Cross product telling on which side of the line through p2 and p3 the point p1 lies; zero means
// on the line.
float PuzzleCreatorWorker::Sign(const Point2D& p1, const Point2D& p2, const Point2D& p3) {
  return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
}

std::string PuzzleCreatorWorker::CreateLevelFileContents(
    const Puzzle& puzzle, const std::vector<TriangulatedPolygon>& polygonTriangles,
    double nowMilliseconds) {
  // The text ConvertToJsonString gives the document of "timestamp", "grid_size" and one
  // GetPolygonData object per piece, written straight out: a level is written for every level
  // made, and building the document first took longer than cutting a small puzzle.
  std::string text = "{\"timestamp\":";
  text += std::to_string(static_cast<std::uint64_t>(std::nearbyint(nowMilliseconds)));
  text += ",\"grid_size\":";
  text += std::to_string(puzzle.gridSize);
  text += ",\"polygons\":[";
  for (std::size_t k = 0; k < polygonTriangles.size(); ++k) {
    if (k > 0) text += ',';
    AppendPolygonData(text, polygonTriangles[k]);
  }
  text += "]}";
  return text;
}

namespace {

// A float as the document's writer gives it (DecimalText); whole numbers, nearly every coordinate
// of a generated level, without the round trip it makes to be sure of the digits.
void AppendNumber(std::string& text, float value) {
  // Below 2^24 a whole float fits the integer type with its value unchanged. Infinities and NaN
  // fail this test and go to DecimalText.
  if (value == std::trunc(value) && std::fabs(value) < 16777216.0f) {
    text += std::to_string(static_cast<std::int32_t>(value));  // -0 is written 0 as well
  } else {
    text += DecimalText(value);
  }
}

// Starts inside out, so the first point replaces all four limits; this holds for coordinates
// within plus or minus 2^31.
struct Bounds {
  float minX = 2147483648.0f;
  float minY = 2147483648.0f;
  float maxX = -2147483648.0f;
  float maxY = -2147483648.0f;
};

Bounds BoundsOf(const TriangulatedPolygon& polygonTriangles) {
  Bounds b;
  for (const Point2D* p : polygonTriangles) {
    b.minX = std::min(b.minX, p->x);
    b.minY = std::min(b.minY, p->y);
    b.maxX = std::max(b.maxX, p->x);
    b.maxY = std::max(b.maxY, p->y);
  }
  return b;
}

}  // namespace

// Bounds are written as left, bottom, width, height in grid coordinates, and the corners relative
// to the lower left. Corners (2,3), (2,5), (4,3) give bounds 2,3,2,2 and points 0,0,0,2,2,0. Key
// order and number format have to stay in step with GetPolygonData, which builds the same object
// as a document.
void PuzzleCreatorWorker::AppendPolygonData(std::string& text,
                                            const TriangulatedPolygon& polygonTriangles) {
  const Bounds b = BoundsOf(polygonTriangles);
  text += "{\"bounds\":[";
  AppendNumber(text, b.minX);
  text += ',';
  AppendNumber(text, b.minY);
  text += ',';
  AppendNumber(text, b.maxX - b.minX);
  text += ',';
  AppendNumber(text, b.maxY - b.minY);
  text += "],\"triangle_points\":[";
  for (std::size_t i = 0; i < polygonTriangles.size(); ++i) {
    if (i > 0) text += ',';
    AppendNumber(text, polygonTriangles[i]->x - b.minX);
    text += ',';
    AppendNumber(text, polygonTriangles[i]->y - b.minY);
  }
  text += "]}";
}

JsonMap PuzzleCreatorWorker::GetPolygonData(const TriangulatedPolygon& polygonTriangles) {
  const Bounds b = BoundsOf(polygonTriangles);
  JsonList trianglePoints;
  trianglePoints.reserve(polygonTriangles.size() * 2);
  for (const Point2D* p : polygonTriangles) {
    trianglePoints.emplace_back(p->x - b.minX);
    trianglePoints.emplace_back(p->y - b.minY);
  }
  JsonMap data;
  data.Add("bounds", JsonList{JsonValue(b.minX), JsonValue(b.minY), JsonValue(b.maxX - b.minX),
                              JsonValue(b.maxY - b.minY)});
  data.Add("triangle_points", std::move(trianglePoints));
  return data;
}

std::string PuzzleCreatorWorker::PrintEdges(const std::vector<Edge2D*>& edges) {
  std::string text;
  for (const Edge2D* e : edges) {
    text += Format("p1: {0}, p2: {1}\n", e->point1->ToString(), e->point2->ToString());
  }
  return text;
}

std::string PuzzleCreatorWorker::PrintPoints(const std::vector<Point2D*>& points) {
  std::string text;
  for (const Point2D* p : points) text += p->ToString() + "\n";
  return text;
}

}  // namespace quorrel
