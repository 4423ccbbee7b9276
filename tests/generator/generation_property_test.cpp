#include <gtest/gtest.h>

#include <cstdint>
#include <regex>

#include "generator/puzzle_creator.h"
#include "generator/puzzle_creator_worker.h"
#include "platform/files.h"
#include "tests/common/temp_folder.h"
#include "generator/tiling_check.h"

namespace quorrel {
namespace {

// Everything the snapping decides: the final corners of every piece and the point list.
std::string Fingerprint(const Puzzle* puzzle, const std::string& error) {
  if (puzzle == nullptr) return "error: " + error;
  std::string text = PuzzleCreatorWorker::PrintPoints(puzzle->points);
  for (const Polygon* polygon : puzzle->polygons) {
    text += "|" + PuzzleCreatorWorker::PrintPoints(polygon->points);
    text += PuzzleCreatorWorker::PrintEdges(polygon->edges);
  }
  return text;
}

TEST(GenerationPropertyTest, FastSnappingMatchesTheStraightforwardForm) {
  int moved = 0;
  for (int seed = 0; seed < 308; ++seed) {
    // Mostly small puzzles, and a few large ones where spikes block whole runs of moves.
    const int shapes = seed < 300 ? 2 + (seed * 7) % 24 : (seed % 2 == 0 ? 48 : 64);
    std::string fastError;
    std::string plainError;
    RandomSource fastRandom(static_cast<std::uint64_t>(seed), 3);
    RandomSource plainRandom(static_cast<std::uint64_t>(seed), 3);
    auto fast = PuzzleCreator::CreatePuzzle(shapes, fastRandom, &fastError, SnapMethod::Fast);
    auto plain = PuzzleCreator::CreatePuzzle(shapes, plainRandom, &plainError,
                                             SnapMethod::Straightforward);
    ASSERT_EQ(Fingerprint(fast.get(), fastError), Fingerprint(plain.get(), plainError))
        << "seed " << seed << ", " << shapes << " pieces";
    if (fast != nullptr) {
      for (const VoronoiEdge& e : fast->vEdges) {
        moved += (e.start.x != std::floor(e.start.x) || e.start.y != std::floor(e.start.y)) ? 1 : 0;
      }
    }
  }
  EXPECT_GT(moved, 1000) << "the seeds must exercise real snapping moves";
}

TEST(GenerationPropertyTest, EveryLevelTilesTheBoardOrSaysWhyNot) {
  int written = 0;
  int failed = 0;
  int refused = 0;
  for (int seed = 0; seed < 300; ++seed) {
    const int shapes = 2 + seed % 29;  // 2 to 30 pieces
    RandomSource random(static_cast<std::uint64_t>(seed));
    std::string error;
    auto puzzle = PuzzleCreator::CreatePuzzle(shapes, random, &error);
    std::optional<std::vector<TriangulatedPolygon>> triangles;
    if (puzzle != nullptr) triangles = PuzzleCreatorWorker::GetTriangles(puzzle->polygons, &error);
    if (!triangles) {
      EXPECT_FALSE(error.empty()) << "seed " << seed << ": a failure must say why";
      ++failed;
      continue;
    }
    const std::string text = PuzzleCreatorWorker::CreateLevelFileContents(*puzzle, *triangles, 0);
    std::string why;
    if (!LevelTextTilesBoard(text, false, &why)) {
      ++refused;  // the job refuses it with this reason
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(puzzle->polygons.size(), static_cast<std::size_t>(shapes)) << "seed " << seed;
    ++written;
  }
  RecordProperty("failed", failed);
  RecordProperty("refused", refused);
  EXPECT_GT(written, 270) << failed << " failed and " << refused << " refused of 300";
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
    ASSERT_TRUE(text.has_value());
    hash = Fnv1a(std::regex_replace(*text, stamp, ""), hash);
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
    std::string why;
    const bool ok = LevelTextTilesBoard(c.text, c.whole, &why);
    EXPECT_EQ(ok, std::string(c.problem).empty()) << c.text << ": " << why;
    EXPECT_NE(why.find(c.problem), std::string::npos) << c.text << ": " << why;
  }
}

}  // namespace
}  // namespace quorrel
