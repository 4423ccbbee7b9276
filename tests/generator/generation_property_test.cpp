#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <regex>

#include "generator/puzzle_creator.h"
#include "generator/puzzle_creator_worker.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_data.h"
#include "puzzle/level_solver.h"
#include "tests/common/temp_folder.h"
#include "tests/common/tiling_oracle.h"

namespace quorrel {
namespace {

using MadePuzzle = Result<std::unique_ptr<Puzzle>>;

// Everything the snapping decides: the final corners of every piece and the point list.
std::string Fingerprint(const Puzzle* puzzle, const std::string& error) {
  if (puzzle == nullptr) return "error: " + error;
  std::string text = PuzzleCreatorWorker::PrintPoints(puzzle->points);
  for (const Polygon* polygon : puzzle->polygons) {
    text += '|';
    text += PuzzleCreatorWorker::PrintPoints(polygon->points);
    text += PuzzleCreatorWorker::PrintEdges(polygon->edges);
  }
  return text;
}

std::string Fingerprint(const MadePuzzle& made) {
  return Fingerprint(made ? made.value().get() : nullptr, made.error());
}

TEST(GenerationPropertyTest, FastSnappingMatchesTheStraightforwardForm) {
  int moved = 0;
  for (int seed = 0; seed < 3 * 312; ++seed) {
    // Mostly small puzzles, and large ones where a spike that no move of the snapped point can
    // remove refuses thousands of moves in a row (seeds 307 and 310 have such runs); each once
    // as older runs snap, once refusing moves that fold a piece over itself, and once with the
    // rules of new runs (moves judged by the corners they change, pieces kept apart).
    const int mode = seed / 312;
    const SnapRules rules{mode >= 1, mode >= 2, mode >= 2};
    const int s = seed % 312;
    const int shapes = s < 300 ? 2 + (s * 7) % 24 : (s % 2 == 0 ? 48 : 64);
    RandomSource fastRandom(static_cast<std::uint64_t>(s), 3);
    RandomSource plainRandom(static_cast<std::uint64_t>(s), 3);
    const MadePuzzle fast =
        PuzzleCreator::CreatePuzzle(shapes, fastRandom, SnapMethod::Fast, 1, rules);
    const MadePuzzle plain =
        PuzzleCreator::CreatePuzzle(shapes, plainRandom, SnapMethod::Straightforward, 1, rules);
    ASSERT_EQ(Fingerprint(fast), Fingerprint(plain))
        << "seed " << s << ", " << shapes << " pieces, rules of mode " << mode;
    if (fast) {
      for (const VoronoiEdge& e : fast.value()->vEdges) {
        moved += (e.start.x != std::floor(e.start.x) || e.start.y != std::floor(e.start.y)) ? 1 : 0;
      }
    }
  }
  EXPECT_GT(moved, 1000) << "the seeds must exercise real snapping moves";
}

// Diagrams as the sweep never returns them reach the corners the fast form reasons about most:
// cells left open (the snapping reports an open corner at some trial), copies of a vertex a hair
// apart, ends already on grid points, edges given twice or with no length.
TEST(GenerationPropertyTest, FastSnappingMatchesTheStraightforwardFormOnDamagedDiagrams) {
  int snapped = 0;
  int open = 0;
  for (std::uint32_t seed = 0; seed < 1500; ++seed) {
    std::mt19937 rng(seed);
    const int shapes = static_cast<int>(seed < 1470 ? 2 + rng() % 29 : 40 + rng() % 25);
    RandomSource random(seed, 9);
    const MadePuzzle base = PuzzleCreator::CreatePuzzle(shapes, random, SnapMethod::Fast);
    ASSERT_TRUE(base) << base.error();
    std::vector<VoronoiEdge> edges = base.value()->vEdges;
    const double side = shapes + 1;
    const int damages = 1 + static_cast<int>(rng() % 4);
    for (int d = 0; d < damages && !edges.empty(); ++d) {
      const std::size_t at = rng() % edges.size();
      VoronoiEdge& e = edges[at];
      switch (rng() % 7) {
        case 0:
          edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 1:
          e.start.x += (rng() % 2 == 0 ? 1e-6 : -1e-6) * side;
          break;
        case 2:
          e.end = {std::round(e.end.x), std::round(e.end.y)};
          break;
        case 3:
          edges.push_back(e);
          break;
        case 4:
          edges.push_back({e.end, e.end, e.leftSite, e.rightSite});
          break;
        case 5:
          e.start = {(e.start.x + e.end.x) / 2, (e.start.y + e.end.y) / 2};
          break;
        default:
          e.end = edges[rng() % edges.size()].start;
          break;
      }
    }
    Puzzle fast;
    Puzzle plain;
    // Every third diagram with the rules of new runs, every third with the fold rule alone.
    const int mode = static_cast<int>(seed % 3);
    for (Puzzle* puzzle : {&fast, &plain}) {
      puzzle->gridSize = shapes + 1;
      puzzle->vEdges = edges;
      puzzle->snapRules = {mode >= 1, mode >= 2, mode >= 2};
    }
    const Result<void> fastBuilt = PuzzleCreator::BuildFromDiagram(fast, SnapMethod::Fast);
    const Result<void> plainBuilt =
        PuzzleCreator::BuildFromDiagram(plain, SnapMethod::Straightforward);
    ASSERT_EQ(Fingerprint(fastBuilt ? &fast : nullptr, fastBuilt.error()),
              Fingerprint(plainBuilt ? &plain : nullptr, plainBuilt.error()))
        << "seed " << seed << ", " << shapes << " pieces";
    snapped += plainBuilt ? 1 : 0;
    open += plainBuilt.error().find("open") != std::string::npos ? 1 : 0;
  }
  EXPECT_GT(snapped, 100) << "damaged diagrams must still reach the snapping";
  EXPECT_GT(open, 50) << "and some must leave a corner open";
}

// A tiling of jittered quadrilaterals built by hand, then damaged in the ways the diagram never
// is: a second point object standing where a corner stands (so equal corners that are not one
// object, and edge ends that are no polygon's corner), a corner already on a grid point, a
// corner pulled close to a neighbour's edge (a spike), an edge left out (an open corner), an
// extra edge across a piece (a corner with three edges), and points listed twice.
void BuildDamagedTiling(std::uint32_t seed, Puzzle& puzzle) {
  std::mt19937 rng(seed);
  const int cells = 2 + static_cast<int>(rng() % 4);
  const int cell = 2 + static_cast<int>(rng() % 3);
  puzzle.gridSize = cells * cell;
  auto jitter = [&] { return (static_cast<float>(rng() % 1000) / 1000.0f - 0.5f) * 0.9f * cell; };
  std::vector<std::vector<Point2D*>> at(cells + 1, std::vector<Point2D*>(cells + 1));
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) {
      float x = static_cast<float>(i * cell);
      float y = static_cast<float>(j * cell);
      if (i > 0 && i < cells) x += jitter();
      if (j > 0 && j < cells) y += jitter();
      if (rng() % 6 == 0) {
        x = std::round(x);
        y = std::round(y);
      }
      at[i][j] = puzzle.NewPoint(x, y);
    }
  }
  std::vector<Point2D*> listed;
  for (const auto& column : at) listed.insert(listed.end(), column.begin(), column.end());
  auto edgeBetween = [&](Point2D* a, Point2D* b) {
    Edge2D* edge = puzzle.NewEdge(a, b, false);
    puzzle.edges.push_back(edge);
    return edge;
  };
  std::vector<std::vector<Edge2D*>> across(cells, std::vector<Edge2D*>(cells + 1));  // bottom sides
  std::vector<std::vector<Edge2D*>> up(cells + 1, std::vector<Edge2D*>(cells));      // left sides
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j <= cells; ++j) across[i][j] = edgeBetween(at[i][j], at[i + 1][j]);
  }
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j < cells; ++j) up[i][j] = edgeBetween(at[i][j], at[i][j + 1]);
  }
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      std::vector<Edge2D*> sides = {across[i][j], up[i + 1][j], across[i][j + 1], up[i][j]};
      std::shuffle(sides.begin(), sides.end(), rng);
      switch (rng() % 10) {
        case 0: {  // a twin of one corner, joined by a fresh edge in place of a side
          Edge2D*& side = sides[rng() % sides.size()];
          Point2D* twin = puzzle.NewPoint(side->point1->x, side->point1->y);
          listed.push_back(twin);
          side = edgeBetween(twin, side->point2);
          break;
        }
        case 1:  // a corner pulled nearly onto the far end of its other side
          sides[0]->point1->x = sides[0]->point2->x * 0.9f + sides[0]->point1->x * 0.1f;
          break;
        case 2:
          sides.pop_back();
          break;
        case 3:
          sides.push_back(edgeBetween(sides[0]->point1, sides[2]->point2));
          break;
        default:
          break;
      }
      Polygon* polygon = puzzle.NewPolygon();
      for (Edge2D* side : sides) polygon->AddEdge(side);
      puzzle.polygons.push_back(polygon);
    }
  }
  std::shuffle(listed.begin(), listed.end(), rng);
  for (int copies = static_cast<int>(rng() % 3); copies > 0; --copies) {
    listed.push_back(listed[rng() % listed.size()]);
  }
  puzzle.points = listed;
}

std::string ExactFingerprint(const Puzzle& puzzle, bool snapped, const std::string& error) {
  std::string text = snapped ? "snapped" : "error: " + error;
  char number[64];
  for (const Point2D* p : puzzle.points) {
    std::snprintf(number, sizeof number, " %a,%a", static_cast<double>(p->x),
                  static_cast<double>(p->y));
    text += number;
  }
  return text;
}

TEST(GenerationPropertyTest, FastSnappingMatchesTheStraightforwardFormOnHandBuiltPuzzles) {
  int snapped = 0;
  int open = 0;
  int stayed = 0;  // points left off the grid because every move was refused
  for (std::uint32_t seed = 0; seed < 3000; ++seed) {
    Puzzle fast;
    Puzzle plain;
    BuildDamagedTiling(seed, fast);
    BuildDamagedTiling(seed, plain);
    const bool newRules = seed % 2 == 1;  // the rules of new runs on every second tiling
    fast.snapRules = plain.snapRules = {newRules, newRules, newRules};
    const Result<void> fastSnapped = PuzzleCreator::SnapPointsToGrid(fast);
    const Result<void> plainSnapped = PuzzleCreator::SnapPointsToGridStraightforward(plain);
    ASSERT_EQ(ExactFingerprint(fast, fastSnapped.ok(), fastSnapped.error()),
              ExactFingerprint(plain, plainSnapped.ok(), plainSnapped.error()))
        << "seed " << seed;
    snapped += plainSnapped ? 1 : 0;
    open += plainSnapped ? 0 : 1;
    for (const Point2D* p : plain.points) {
      stayed += plainSnapped.ok() && (p->x != std::round(p->x) || p->y != std::round(p->y)) ? 1 : 0;
    }
  }
  EXPECT_GT(snapped, 300);
  EXPECT_GT(open, 300);
  EXPECT_GT(stayed, 300);
}

int OffGrid(const Puzzle& puzzle) {
  return static_cast<int>(std::count_if(
      puzzle.points.begin(), puzzle.points.end(),
      [](const Point2D* p) { return p->x != std::round(p->x) || p->y != std::round(p->y); }));
}

// More snapping passes leave a puzzle that one pass snaps whole as it was, bring corners that one
// pass left off the grid onto it, and the fast and straightforward forms agree on them.
TEST(GenerationPropertyTest, LaterSnappingPassesOnlyHelpCornersLeftOffTheGrid) {
  int unchanged = 0;
  int helped = 0;
  for (int seed = 0; seed < 240; ++seed) {
    const int shapes = 24 + seed % 33;
    RandomSource onceRandom(static_cast<std::uint64_t>(seed), 5);
    RandomSource againRandom(static_cast<std::uint64_t>(seed), 5);
    const MadePuzzle once = PuzzleCreator::CreatePuzzle(shapes, onceRandom, SnapMethod::Fast, 1);
    const MadePuzzle again = PuzzleCreator::CreatePuzzle(shapes, againRandom, SnapMethod::Fast, 4);
    if (!once || !again) {
      EXPECT_EQ(once.ok(), again.ok()) << "seed " << seed;
      continue;
    }
    if (OffGrid(*once.value()) == 0) {
      ASSERT_EQ(Fingerprint(once), Fingerprint(again)) << "seed " << seed;
      ++unchanged;
      continue;
    }
    EXPECT_LE(OffGrid(*again.value()), OffGrid(*once.value())) << "seed " << seed;
    helped += OffGrid(*again.value()) < OffGrid(*once.value()) ? 1 : 0;
    if (shapes <= 36) {  // the straightforward form is slow on big boards
      RandomSource plainRandom(static_cast<std::uint64_t>(seed), 5);
      const MadePuzzle plain =
          PuzzleCreator::CreatePuzzle(shapes, plainRandom, SnapMethod::Straightforward, 4);
      ASSERT_EQ(Fingerprint(again), Fingerprint(plain)) << "seed " << seed;
    }
  }
  RecordProperty("unchanged", unchanged);
  RecordProperty("helped", helped);
  EXPECT_GT(unchanged, 80);
  EXPECT_GT(helped, 12);
}

// Snapping may pull a corner across another edge of its own piece, a fold no triangulation can
// mend; with the rule that refuses such moves no piece of a large puzzle folds.
TEST(GenerationPropertyTest, PiecesKeptSimpleNeverFoldOverThemselves) {
  const auto folds = [](const Puzzle& puzzle) {
    int count = 0;
    for (const Polygon* polygon : puzzle.polygons) {
      for (const Point2D* point : polygon->points)
        count += PuzzleCreator::FoldsAtPoint(*polygon, *point);
    }
    return count;
  };
  int foldedBefore = 0;
  for (std::uint64_t seed = 0; seed < 12; ++seed) {
    for (const bool simple : {false, true}) {
      RandomSource random(seed + 1);
      const MadePuzzle made = PuzzleCreator::CreatePuzzle(PuzzleCreator::kMaxShapes, random,
                                                          SnapMethod::Fast, 4, SnapRules{simple});
      ASSERT_TRUE(made) << made.error();
      const Puzzle& puzzle = *made.value();
      if (simple) {
        EXPECT_EQ(folds(puzzle), 0) << "seed " << seed;
      } else {
        foldedBefore += folds(puzzle) > 0 ? 1 : 0;
      }
    }
  }
  EXPECT_GE(foldedBefore, 2) << "the seeds must draw folds when the rule is off";
}

// Judging every corner at every move lets one sharp corner that never moves refuse every move
// after it, and a corner may land on another edge of its piece or of a neighbour. Judged by the
// corners a move changes, with pieces kept apart, large puzzles leave far fewer corners off the
// grid, and no edge crosses or touches another that shares no end with it.
TEST(GenerationPropertyTest, MovesJudgedLocallyLeaveFewCornersOffTheGridAndPiecesApart) {
  const auto meetings = [](const Puzzle& puzzle) {
    int count = 0;
    for (const Point2D* point : puzzle.points) {
      count += PuzzleCreator::CrossesAtPoint(PuzzleCreator::PiecesAround(puzzle.polygons, *point),
                                             *point);
    }
    return count;
  };
  int offBefore = 0;
  int offAfter = 0;
  int metBefore = 0;
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    for (const bool local : {false, true}) {
      RandomSource random(seed + 1);
      const MadePuzzle made = PuzzleCreator::CreatePuzzle(
          PuzzleCreator::kMaxShapes, random, SnapMethod::Fast, 4, SnapRules{true, local, local});
      ASSERT_TRUE(made) << made.error();
      const Puzzle& puzzle = *made.value();
      if (local) {
        EXPECT_EQ(meetings(puzzle), 0) << "seed " << seed;
        offAfter += OffGrid(puzzle);
      } else {
        metBefore += meetings(puzzle) > 0 ? 1 : 0;
        offBefore += OffGrid(puzzle);
      }
    }
  }
  EXPECT_GE(metBefore, 1) << "the seeds must draw pieces that meet when the rules are off";
  EXPECT_LT(offAfter * 10, offBefore) << offAfter << " corners off the grid, before " << offBefore;
}

TEST(GenerationPropertyTest, EveryLevelTilesTheBoardOrSaysWhyNot) {
  int written = 0;
  int failed = 0;
  int refused = 0;
  for (int seed = 0; seed < 300; ++seed) {
    const int shapes = 2 + seed % 29;  // 2 to 30 pieces
    RandomSource random(static_cast<std::uint64_t>(seed));
    const MadePuzzle puzzle = PuzzleCreator::CreatePuzzle(shapes, random);
    Result<std::vector<TriangulatedPolygon>> triangles = Error{puzzle.error()};
    if (puzzle) triangles = PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
    if (!triangles) {
      EXPECT_FALSE(triangles.error().empty()) << "seed " << seed << ": a failure must say why";
      ++failed;
      continue;
    }
    const std::string text =
        PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), triangles.value(), 0);
    // The job judges with the level check; the independent tiling judge must agree with it on
    // every level, refused or written.
    LevelCheckOptions rules;
    rules.requireClockwise = true;
    rules.requireWholeCorners = true;
    const std::vector<LevelProblem> problems = CheckLevelText(text, rules);
    const Result<void> tiles = LevelTextTilesBoard(text, true);
    EXPECT_EQ(problems.empty(), tiles.ok())
        << "seed " << seed << ": " << (problems.empty() ? "" : problems.front().ToString()) << " / "
        << tiles.error();
    if (!problems.empty()) {
      ++refused;
      continue;
    }
    EXPECT_EQ(puzzle.value()->polygons.size(), static_cast<std::size_t>(shapes)) << "seed " << seed;
    ++written;
  }
  RecordProperty("failed", failed);
  RecordProperty("refused", refused);
  EXPECT_GT(written, 270) << failed << " failed and " << refused << " refused of 300";
}

// On levels the independent tiling judge accepts, the solver's engines give the same count.
TEST(GenerationPropertyTest, TheSolversEnginesAgreeOnTilingLevels) {
  int compared = 0;
  for (int seed = 0; seed < 40; ++seed) {
    const int shapes = 2 + seed % 9;  // 2 to 10 pieces
    RandomSource random(static_cast<std::uint64_t>(1000 + seed));
    const MadePuzzle puzzle = PuzzleCreator::CreatePuzzle(shapes, random);
    if (!puzzle) continue;
    const Result<std::vector<TriangulatedPolygon>> triangles =
        PuzzleCreatorWorker::GetTriangles(puzzle.value()->polygons);
    if (!triangles) continue;
    const std::string text =
        PuzzleCreatorWorker::CreateLevelFileContents(*puzzle.value(), triangles.value(), 0);
    if (!LevelTextTilesBoard(text, true).ok()) continue;
    LevelData level(MakeTextResource("level", text), "P", 0);
    SolveOptions options;
    options.engines = SolveEngines::kSearch;
    const SolveResult search = SolveLevel(level, options).ValueOr({});
    EXPECT_TRUE(search.intendedFound) << "seed " << seed;
    for (const SolveEngines engines : {SolveEngines::kSat, SolveEngines::kDancingLinks}) {
      options.engines = engines;
      const SolveResult other = SolveLevel(level, options).ValueOr({});
      EXPECT_EQ(other.solutions, search.solutions) << "seed " << seed;
      EXPECT_EQ(other.intendedFound, search.intendedFound) << "seed " << seed;
    }
    ++compared;
  }
  EXPECT_GE(compared, 30);
}

std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash = 1469598103934665603ull) {
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Any change of the generated geometry shows here first; update the value only on purpose.
TEST(GenerationPropertyTest, PinnedLevelsOfAFixedSeed) {
  testing::TempFolder folder;
  PuzzleCreatorWorker worker(6, 3, 12, "pin", folder.path(), true, RandomSource(20240601));
  worker.SetMaxFailuresInRow(10);
  worker.StartWorker();
  worker.Join();
  ASSERT_EQ(worker.Error(), "");
  std::uint64_t hash = Fnv1a("");
  const std::regex stamp(R"("timestamp":\d+,)");
  for (const auto& level : worker.Written()) {
    const auto text = files::ReadText(folder.File(level.name + ".json"));
    ASSERT_TRUE(text.ok()) << text.error();
    hash = Fnv1a(std::regex_replace(text.value(), stamp, ""), hash);
  }
  EXPECT_EQ(worker.Written().size(), 6u);
  EXPECT_EQ(hash, 7658114104722410235ull) << "geometry hash";
}

}  // namespace
}  // namespace quorrel

namespace quorrel {
namespace {

TEST(TilingCheckTest, AcceptsTilingsAndNamesWhatIsWrong) {
  struct Case {
    const char* text;
    bool whole;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]},{"bounds":[0,1,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})",
       true, ""},
      // The upper piece pushed down by half a cell: the area adds up, yet they overlap.
      {R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]},{"bounds":[0,0.5,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})",
       false, "overlap"},
      // Only the lower row: a hole.
      {R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})",
       false, "cover"},
      // One triangle wound the other way round.
      {R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,1,0,0,1,0,1,1,1,1,0]}]})",
       false, "folds"},
      {R"({"grid_size":2,"polygons":[{"bounds":[0,0,2,2],"triangle_points":[0,0,0,2,2,0,0,2,2,2,2,0]},{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]},{"bounds":[1,1,1,1],"triangle_points":[0,0,0,1,1,0,0,1,1,1,1,0]}]})",
       false, "cover"},
      {R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,0.5,0.5,0,1,1,1,0.5,0.5,1,1,1,0,0.5,0.5,1,0,0,0,0.5,0.5]}]})",
       true, "off the grid"},
      {R"({"grid_size":1,"polygons":[{"bounds":[0,0,1,1],"triangle_points":[0,0,0,1,0.5,0.5,0,1,1,1,0.5,0.5,1,1,1,0,0.5,0.5,1,0,0,0,0.5,0.5]}]})",
       false, ""},
      {R"({"grid_size":2,"polygons":[]})", false, "no pieces"},
      {"not json", false, "not JSON"},
  };
  for (const Case& c : cases) {
    const Result<void> tiles = LevelTextTilesBoard(c.text, c.whole);
    EXPECT_EQ(tiles.ok(), std::string(c.problem).empty()) << c.text << ": " << tiles.error();
    EXPECT_NE(tiles.error().find(c.problem), std::string::npos) << c.text << ": " << tiles.error();
  }
}

}  // namespace
}  // namespace quorrel
