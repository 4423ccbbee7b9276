#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "puzzle/level_check.h"
#include "puzzle/level_solver.h"
#include "tests/common/temp_folder.h"
#include "tests/common/tiling_oracle.h"

namespace quorrel {
namespace {

// The shipped level files: every .json under content/levels but the manifests and pack lists.
std::vector<std::filesystem::path> ShippedLevelFiles() {
  const std::filesystem::path levels =
      std::filesystem::path(testing::SourceDir()) / "content" / "levels";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(levels)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && entry.path().extension() == ".json" && name != "manifest.json" &&
        name != "packs.json") {
      files.push_back(entry.path());
    }
  }
  return files;
}

// Every shipped level passes the game's level check and tiles its board on whole cells.
TEST(ShippedContentTest, EveryLevelUnderContentPassesTheCheck) {
  int checked = 0;
  for (const std::filesystem::path& path : ShippedLevelFiles()) {
    const std::string name = path.filename().string();
    const auto text = files::ReadText(path.string());
    ASSERT_TRUE(text.ok()) << path;
    LevelData level(MakeTextResource(name, text.value()), "content", 0);
    LevelCheckOptions generated;  // as the generator wrote them
    generated.requireClockwise = true;
    generated.requireWholeCorners = true;
    for (const LevelProblem& problem : CheckLevel(level, generated)) {
      ADD_FAILURE() << path << ": " << problem.ToString();
    }
    const Result<void> tiles = LevelTextTilesBoard(text.value(), true);
    EXPECT_TRUE(tiles.ok()) << path << ": " << tiles.error();
    ++checked;
  }
  EXPECT_GE(checked, 12 * 24) << "the twelve packs of 24 levels";
}

// The engines count every shipped level alike, each confirming its fills by the exact rules.
TEST(ShippedContentTest, EveryEngineCountsEveryLevelAlike) {
  int counted = 0;
  int sat = 0;
  for (const std::filesystem::path& path : ShippedLevelFiles()) {
    const std::string name = path.filename().string();
    LevelData level(MakeTextResource(name, files::ReadText(path.string()).ValueOr("")), "content",
                    0);
    SolveOptions search;
    search.engines = SolveEngines::kSearch;
    const SolveResult expected = SolveLevel(level, search).ValueOr({});
    for (const SolveEngines engines : {SolveEngines::kSat, SolveEngines::kDancingLinks}) {
      SolveOptions options;
      options.engines = engines;
      const SolveResult result = SolveLevel(level, options).ValueOr({});
      EXPECT_EQ(result.solutions, expected.solutions) << path;
      EXPECT_EQ(result.intendedFound, expected.intendedFound) << path;
      EXPECT_EQ(result.other.has_value(), expected.other.has_value()) << path;
      // Dancing links takes every one; the SAT solver those of small formulas.
      if (engines == SolveEngines::kDancingLinks) {
        EXPECT_TRUE(result.byLinks) << path;
      } else {
        sat += result.bySat ? 1 : 0;
      }
    }
    ++counted;
  }
  EXPECT_GE(counted, 12 * 24);
  EXPECT_GE(sat, 24) << "the SAT solver took the small levels";
}

// packs.json lists each pack's files in order; all exist and the piece counts grow.
TEST(ShippedContentTest, PackListMatchesTheFiles) {
  const std::string root = testing::SourceDir() + "/content";
  const auto text = files::ReadText(root + "/levels/packs.json");
  ASSERT_TRUE(text.ok()) << text.error();
  const Result<JsonNode> parsed = ParseJson(text.value());
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  const auto& packs = parsed.value()["packs"].Elements();
  ASSERT_EQ(packs.size(), 12u);
  int lastPieces = 0;
  for (const JsonNode& pack : packs) {
    EXPECT_GE(pack["files"].Count(), 20u);
    EXPECT_LE(pack["files"].Count(), 30u);
    EXPECT_GE(pack["min_shapes"].AsInt(), lastPieces) << pack["id"].AsText();
    lastPieces = pack["min_shapes"].AsInt();
    for (const JsonNode& file : pack["files"].Elements()) {
      const std::string path = root + "/" + pack["folder"].AsText() + "/" + file.AsText();
      const auto level = files::ReadText(path);
      ASSERT_TRUE(level.ok()) << path;
      const int pieces = static_cast<int>(ParseJson(level.value()).ValueOr({})["polygons"].Count());
      EXPECT_GE(pieces, pack["min_shapes"].AsInt()) << path;
      EXPECT_LE(pieces, pack["max_shapes"].AsInt()) << path;
    }
  }
  EXPECT_GE(lastPieces, 14);
}

// The order of the shipped packs is pinned: easiest first by the solver's effort as recorded when
// the levels were made (the search has grown cleverer since, so it visits fewer nodes now), and
// each manifest's count of solutions is what the solver finds today.
TEST(ShippedContentTest, PacksGoEasiestFirstAndManifestsRecordTheSolutions) {
  const std::string root = testing::SourceDir() + "/content";
  const Result<JsonNode> packs =
      ParseJson(files::ReadText(root + "/levels/packs.json").ValueOr(""));
  ASSERT_TRUE(packs.ok()) << packs.error();
  for (const JsonNode& pack : packs.value()["packs"].Elements()) {
    const std::string folder = root + "/" + pack["folder"].AsText();
    const JsonNode manifest =
        ParseJson(files::ReadText(folder + "/manifest.json").ValueOr("")).ValueOr({});
    std::uint64_t lastEffort = 0;
    for (const JsonNode& file : pack["files"].Elements()) {
      const std::string name = file.AsText();
      LevelData level(MakeTextResource(name, files::ReadText(folder + "/" + name).ValueOr("")),
                      "content", 0);
      const SolveResult solved = SolveLevel(level).ValueOr({});
      EXPECT_TRUE(solved.intendedFound) << name;
      bool recorded = false;
      for (const JsonNode& entry : manifest["files"].Elements()) {
        if (entry["file"].AsText() != name) continue;
        recorded = true;
        // Counted as far as the manifest says: a count that reached its cap is "at least".
        const std::int64_t countedTo =
            entry["counted_to"].IsInteger() ? entry["counted_to"].AsLong() : 1000;
        const std::int64_t count = entry["solutions"].AsLong();
        if (count < countedTo) {
          EXPECT_EQ(count, solved.solutions) << name;
        } else {
          EXPECT_GE(solved.solutions, count) << name;
        }
        const auto effort = static_cast<std::uint64_t>(entry["effort"].AsLong());
        EXPECT_GE(effort, lastEffort) << name << " comes after an easier one";
        if (countedTo == 1000) {
          EXPECT_GE(effort, solved.effort) << name << ": the search takes more steps than it did";
        }
        lastEffort = effort;
      }
      EXPECT_TRUE(recorded) << name;
    }
  }
}

}  // namespace
}  // namespace quorrel
