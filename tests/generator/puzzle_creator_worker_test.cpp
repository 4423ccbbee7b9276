/*
 * Checks the job that turns puzzles into level files: ordering a polygon's corners, cutting it
 * into triangles, writing the text and choosing file names. Small shapes are passed straight to
 * the static steps; GetTriangles works on the corner order that SetPointsClockwise leaves in the
 * polygon, so chaining comes before cutting. The job itself runs either step by step on the test's
 * thread through SteppedWorker, or on its own thread, where the results are read after Join.
 */
#include "generator/puzzle_creator_worker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "generator/puzzle_creator.h"
#include "platform/files.h"
#include "platform/json.h"
#include "tests/common/temp_folder.h"
#include "tests/common/tiling_oracle.h"

namespace quorrel {
namespace {

// Runs the job's steps on the test's own thread, so each step can be looked at.
class SteppedWorker : public PuzzleCreatorWorker {
 public:
  using PuzzleCreatorWorker::Begin;
  using PuzzleCreatorWorker::DoWork;
  using PuzzleCreatorWorker::PuzzleCreatorWorker;
};

using Coordinates = std::vector<std::pair<float, float>>;

// Keeps the puzzle that made the points, edges and polygon together with the pointer to that
// polygon, so a test holds on to both for as long as it uses the shape.
struct Shape {
  Puzzle puzzle;
  Polygon* polygon = nullptr;
};

// A closed polygon whose edges follow the corners in the order given.
std::unique_ptr<Shape> MakeShape(const Coordinates& corners) {
  auto shape = std::make_unique<Shape>();
  shape->polygon = shape->puzzle.NewPolygon();
  std::vector<Point2D*> points;
  for (const auto& [x, y] : corners) points.push_back(shape->puzzle.NewPoint(x, y));
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The remainder closes the ring: with four corners the last edge runs from corner 3 back to
    // corner 0.
    shape->polygon->AddEdge(
        shape->puzzle.NewEdge(points[i], points[(i + 1) % points.size()], false));
  }
  return shape;
}

Coordinates CoordinatesOf(const std::vector<Point2D*>& points) {
  Coordinates out;
  for (const Point2D* p : points) out.emplace_back(p->x, p->y);
  return out;
}

// A triangle is listed as the corner cut off, the one after it and the one before it. In the
// clockwise square the ear at (0, 0) goes first as (0, 0), (0, 2), (2, 0), which leaves (0, 2),
// (2, 2), (2, 0).
TEST(PuzzleCreatorWorkerTest, SquareIsCutIntoTwoClockwiseTriangles) {
  for (const Coordinates& corners :
       {Coordinates{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, Coordinates{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}) {
    auto shape = MakeShape(corners);
    const Result<void> chained = PuzzleCreatorWorker::SetPointsClockwise(*shape->polygon);
    ASSERT_TRUE(chained) << chained.error();
    EXPECT_TRUE(PuzzleCreatorWorker::IsClockwise(shape->polygon->points));
    const auto cut = PuzzleCreatorWorker::GetTriangles(*shape->polygon);
    ASSERT_TRUE(cut) << cut.error();
    const TriangulatedPolygon* triangles = &cut.value();
    if (corners[1].first == 0) {
      // Listed clockwise from the start: the cut is exactly the documented one.
      EXPECT_EQ(CoordinatesOf(*triangles),
                (Coordinates{{0, 0}, {0, 2}, {2, 0}, {0, 2}, {2, 2}, {2, 0}}));
      const JsonMap data = PuzzleCreatorWorker::GetPolygonData(*triangles);
      EXPECT_EQ(ConvertToJsonString(data),
                R"({"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,0,0,2,2,2,2,0]})");
    } else {
      // Listed counter-clockwise: reversed before clipping, still two clockwise triangles.
      EXPECT_EQ(CoordinatesOf(shape->polygon->points),
                (Coordinates{{0, 2}, {2, 2}, {2, 0}, {0, 0}}));
      ASSERT_EQ(triangles->size(), 6u);
      for (std::size_t t = 0; t < 6; t += 3) {
        EXPECT_TRUE(PuzzleCreatorWorker::IsClockwise(
            {(*triangles)[t], (*triangles)[t + 1], (*triangles)[t + 2]}));
      }
    }
  }
}

// Bounds hold the least x, the least y, the width and the height: corners from (1, 1) to (4, 3)
// give 1, 1, 3, 2. The least corner is taken off the triangle points, so (4, 3) is written as 3,
// 2.
TEST(PuzzleCreatorWorkerTest, BoundsAreRelativeToTheLeastCorner) {
  auto shape = MakeShape({{1, 1}, {1, 3}, {4, 3}, {4, 1}});
  ASSERT_TRUE(PuzzleCreatorWorker::SetPointsClockwise(*shape->polygon));
  const auto triangles = PuzzleCreatorWorker::GetTriangles(*shape->polygon);
  ASSERT_TRUE(triangles) << triangles.error();
  EXPECT_EQ(ConvertToJsonString(PuzzleCreatorWorker::GetPolygonData(triangles.value())),
            R"({"bounds":[1,1,3,2],"triangle_points":[0,0,0,2,3,0,0,2,3,2,3,0]})");
  // No triangles is not an error here: the point list is empty, and the bounds have a negative
  // width and height, which no real piece can have.
  EXPECT_EQ(ConvertToJsonString(PuzzleCreatorWorker::GetPolygonData({})),
            R"({"bounds":[2147483648,2147483648,-4294967296,-4294967296],"triangle_points":[]})");
}

TEST(PuzzleCreatorWorkerTest, EarWithACornerOnItsLongSideIsNotCut) {
  // A dart: the corner (1, 1) lies on the long side (2,0)-(0,2) of the ear at (0, 0).
  auto shape = MakeShape({{0, 0}, {0, 2}, {1, 1}, {2, 0}});
  ASSERT_TRUE(PuzzleCreatorWorker::SetPointsClockwise(*shape->polygon));
  // The order of the corners decides which ear is tried first, so the cut expected below holds for
  // this order.
  ASSERT_EQ(CoordinatesOf(shape->polygon->points), (Coordinates{{0, 0}, {0, 2}, {1, 1}, {2, 0}}));
  const auto triangles = PuzzleCreatorWorker::GetTriangles(*shape->polygon);
  ASSERT_TRUE(triangles) << triangles.error();
  // The ear at (0, 0) would contain (1, 1) on its side; the cut starts at the next corner.
  EXPECT_EQ(CoordinatesOf(triangles.value()),
            (Coordinates{{0, 2}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {2, 0}}));
}

TEST(PuzzleCreatorWorkerTest, BrokenPiecesAreErrorsNotCrashes) {
  auto open = MakeShape({{0, 0}, {0, 2}, {2, 2}});
  // Swaps the closing edge for one between (5, 5) and (6, 6). There are still three edges, so the
  // count alone looks right, but the new one touches none of the others.
  open->polygon->edges.pop_back();
  open->polygon->edges.push_back(
      open->puzzle.NewEdge(open->puzzle.NewPoint(5, 5), open->puzzle.NewPoint(6, 6), false));
  const Result<void> chained = PuzzleCreatorWorker::SetPointsClockwise(*open->polygon);
  EXPECT_FALSE(chained);
  EXPECT_NE(chained.error().find("one chain"), std::string::npos) << chained.error();

  Polygon twoCorners;
  Point2D a(0, 0);
  Point2D b(1, 0);
  twoCorners.points = {&a, &b};
  const auto cut = PuzzleCreatorWorker::GetTriangles(twoCorners);
  EXPECT_FALSE(cut);
  EXPECT_NE(cut.error().find("2 corners"), std::string::npos) << cut.error();
  // A polygon without corners gives an empty cut and no error, unlike one with two corners, which
  // cannot form a triangle.
  const auto none = PuzzleCreatorWorker::GetTriangles(Polygon{});
  ASSERT_TRUE(none) << none.error();
  EXPECT_TRUE(none.value().empty());
}

// The level text is written straight out; it must be the text of the document the level format
// describes, built member by member and turned into text by the JSON writer.
TEST(PuzzleCreatorWorkerTest, LevelTextIsTheDocumentsText) {
  // Builds the expected text the slow way, through the JSON types, so the text written straight
  // out is compared with a second, separate route.
  const auto documentText = [](const Puzzle& puzzle, const std::vector<TriangulatedPolygon>& pieces,
                               double now) {
    JsonList polygons;
    for (const auto& triangles : pieces)
      polygons.emplace_back(PuzzleCreatorWorker::GetPolygonData(triangles));
    JsonMap document;
    // In the default rounding mode halves go to the even neighbour, so the times 1735689600123.5
    // and 1735689600124.5 used below both become 1735689600124.
    document.Add("timestamp", static_cast<std::uint64_t>(std::nearbyint(now)));
    document.Add("grid_size", puzzle.gridSize);
    document.Add("polygons", std::move(polygons));
    return ConvertToJsonString(document, false);
  };
  // Odd coordinates: fractions, a negative zero, far out, not finite.
  Puzzle odd;
  odd.gridSize = 7;
  // 16777217 has no float of its own and is stored as 16777216, so both routes must print the
  // rounded value and not the one typed here.
  std::vector<Point2D*> corners;
  for (const auto& [x, y] :
       std::vector<std::pair<float, float>>{{0.1f, 2.5f},
                                            {-0.0f, 3},
                                            {7, 1e-7f},
                                            {16777216.0f, 5},
                                            {3.25f, -1.5f},
                                            {1e30f, 2},
                                            {std::numeric_limits<float>::infinity(), 1},
                                            {2, std::nanf("")},
                                            {16777217.0f, 0.333333f}}) {
    corners.push_back(odd.NewPoint(x, y));
  }
  // The empty piece in the middle tests the separators around a piece without points, and the last
  // piece holds two triangles, one of them with coordinates that are not finite.
  const std::vector<TriangulatedPolygon> oddPieces = {
      {corners[0], corners[1], corners[2]},
      {},
      {corners[3], corners[4], corners[5]},
      {corners[6], corners[7], corners[8], corners[0], corners[4], corners[1]}};
  for (const double now : {0.0, 1735689600123.5, 1735689600124.5}) {
    EXPECT_EQ(PuzzleCreatorWorker::CreateLevelFileContents(odd, oddPieces, now),
              documentText(odd, oddPieces, now));
  }
  for (std::uint64_t seed = 0; seed < 20; ++seed) {
    RandomSource random(seed);
    const auto puzzle = PuzzleCreator::CreatePuzzle(2 + static_cast<int>(seed) * 3, random);
    ASSERT_TRUE(puzzle) << puzzle.error();
    const auto pieces = PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
    if (!pieces) continue;
    EXPECT_EQ(PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), pieces.value(), 42),
              documentText(*puzzle.value(), pieces.value(), 42))
        << "seed " << seed;
  }
}

TEST(PuzzleCreatorWorkerTest, DiagnosticTexts) {
  Point2D a(0, 1.5f);
  Point2D b(2, 3);
  Edge2D e(&a, &b, false);
  EXPECT_EQ(PuzzleCreatorWorker::PrintEdges({&e, &e}),
            "p1: [0,1.5], p2: [2,3]\np1: [0,1.5], p2: [2,3]\n");
  EXPECT_EQ(PuzzleCreatorWorker::PrintPoints({&a, &b}), "[0,1.5]\n[2,3]\n");
}

// Three levels are asked for, so each step adds a third to the progress. The least and greatest
// number of pieces are both 4, which fixes the grid size at 5. Begin comes before the first
// DoWork, and the fixed clock makes the timestamp predictable: 1700000000000.5 rounds to the even
// 1700000000000.
TEST(PuzzleCreatorWorkerTest, OverwriteNamesFollowTheCounterAndProgressReachesOne) {
  testing::TempFolder folder;
  SteppedWorker worker(3, 4, 4, "lvl", folder.path(), true, RandomSource(5));
  worker.SetClock([] { return 1700000000000.5; });
  worker.Begin();
  const float expected[] = {1.0f / 3, 2.0f / 3, 1.0f};
  for (int step = 0; step < 3; ++step) {
    ASSERT_FALSE(worker.Stopping());
    worker.DoWork();
    EXPECT_FLOAT_EQ(worker.Progress(), expected[step]);
  }
  EXPECT_TRUE(worker.Stopping());
  for (const char* name : {"lvl", "lvl_1", "lvl_2"}) {
    const auto text = files::ReadText(folder.File(std::string(name) + ".json"));
    ASSERT_TRUE(text.ok()) << name;
    const JsonNode parsed = ParseJson(text.value()).ValueOr({});
    EXPECT_EQ(parsed["grid_size"].AsInt(), 5) << "four pieces need a square of five";
    EXPECT_EQ(parsed["polygons"].Count(), 4u);
    EXPECT_EQ(text.value().rfind(
                  R"({"timestamp":1700000000000,"grid_size":5,"polygons":[{"bounds":[)", 0),
              0u)
        << "halves round to even; members in order";
    const Result<void> tiles = LevelTextTilesBoard(text.value(), false);
    EXPECT_TRUE(tiles.ok()) << name << ": " << tiles.error();
  }
}

// lvl and lvl_1 are taken, so the first free name is lvl_2. Both names are planned before either
// file is written, so the second must also pass over the name just given to the first and becomes
// lvl_3.
TEST(PuzzleCreatorWorkerTest, WithoutOverwriteEachNameIsTheFirstFreeOne) {
  testing::TempFolder folder;
  ASSERT_TRUE(files::WriteText(folder.File("lvl.json"), "{}"));
  ASSERT_TRUE(files::WriteText(folder.File("lvl_1.json"), "{}"));
  EXPECT_EQ(PuzzleCreatorWorker::PlanFilenames("lvl", folder.path(), false, 2),
            (std::vector<std::string>{"lvl_2", "lvl_3"}));
  PuzzleCreatorWorker worker(2, 3, 3, "lvl", folder.path(), false, RandomSource(9));
  worker.StartWorker();
  worker.Join();
  ASSERT_TRUE(worker.Stopped());
  EXPECT_EQ(worker.Error(), "");
  ASSERT_EQ(worker.Written().size(), 2u);
  EXPECT_EQ(worker.Written()[0].name, "lvl_2");
  EXPECT_EQ(worker.Written()[1].name, "lvl_3");
  EXPECT_EQ(files::ReadText(folder.File("lvl.json")).ValueOr("<unreadable>"), "{}")
      << "existing files stay";
  EXPECT_TRUE(files::Exists(folder.File("lvl_3.json")));
}

TEST(PuzzleCreatorWorkerTest, FailuresEndTheJobOrAreCountedInARow) {
  testing::TempFolder folder;
  // Refuses each level it is given, so neither job below can finish and the failure limit alone
  // decides how it ends.
  auto refuse = [](const std::string&, LevelData&) -> Result<void> {
    return Error{"refused by the check"};
  };
  {
    // With no limit set, the first refusal ends the job, and its reason opens the error text.
    PuzzleCreatorWorker strict(3, 3, 3, "lvl", folder.path(), true, RandomSource(1));
    strict.SetLevelCheck(refuse);
    strict.StartWorker();
    strict.Join();
    EXPECT_TRUE(strict.Stopped());
    EXPECT_EQ(strict.Error().rfind("refused by the check\n", 0), 0u) << strict.Error();
  }
  {
    PuzzleCreatorWorker tolerant(3, 3, 3, "lvl", folder.path(), true, RandomSource(1));
    tolerant.SetLevelCheck(refuse);
    // Three levels are wanted but four failures are listed: a refused level does not count as
    // done, and the job keeps trying until the run of failures reaches the limit.
    tolerant.SetMaxFailuresInRow(4);
    tolerant.StartWorker();
    tolerant.Join();
    EXPECT_EQ(tolerant.Failures().size(), 4u) << "every failure is listed, the last one too";
    EXPECT_EQ(tolerant.Error().rfind("4 levels failed in a row; the last: refused by the check", 0),
              0u)
        << tolerant.Error();
  }
  // Both jobs were allowed to overwrite, so the missing file shows that a refused level is not
  // written.
  EXPECT_FALSE(files::Exists(folder.File("lvl.json")));

  // A folder that cannot be written ends the job with the reason.
  PuzzleCreatorWorker unwritable(1, 3, 3, "lvl", folder.File("missing/deeper"), true,
                                 RandomSource(1));
  unwritable.StartWorker();
  unwritable.Join();
  EXPECT_NE(unwritable.Error().find("cannot write"), std::string::npos) << unwritable.Error();
}

}  // namespace
}  // namespace quorrel
