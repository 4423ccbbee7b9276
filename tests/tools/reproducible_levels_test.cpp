/*
 * Runs the level generator and solver as real processes and checks what they leave on disk or
 * print. Folder comparisons read a whole folder into a sorted list of names and bytes, so a single
 * equality check covers both the set of files and their contents. A scope guard fixes
 * SOURCE_DATE_EPOCH, and it has to be alive when the tool is launched, because the child process
 * takes its environment from the test. The solver test at the end needs no guard: it reads levels
 * from the source tree and checks the summary line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::RunLevelsTool;
namespace fs = std::filesystem;

// Every file of a folder, by name, with its bytes.
std::vector<std::pair<std::string, std::string>> Contents(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  // A file that cannot be read enters with empty contents instead of dropping out, so its name
  // still counts in a comparison.
  for (const auto& entry : fs::directory_iterator(folder))
    out.emplace_back(entry.path().filename().string(),
                     files::ReadText(entry.path().string()).ValueOr(""));
  // directory_iterator promises no order, so without the sort two equal folders could compare
  // unequal.
  std::sort(out.begin(), out.end());
  return out;
}

// Holds the variable for one scope. The destructor removes it and does not bring back an earlier
// value, so guards should not overlap: the end of the inner one would unset it for the outer one
// too.
class SourceDateEpoch {
 public:
  explicit SourceDateEpoch(const char* value) { setenv("SOURCE_DATE_EPOCH", value, 1); }
  ~SourceDateEpoch() { unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST(ReproducibleLevels, OneSeedGivesTheSameBytesUnderSourceDateEpoch) {
  testing::TempFolder folder;
  const SourceDateEpoch epoch("1700000000");
  // The two runs differ only in their output folder, so a path that leaked into a file would show
  // as a difference.
  for (const char* out : {"a", "b"}) {
    const auto run =
        RunLevelsTool({"generate", "--levels", "4", "--min-shapes", "4", "--max-shapes", "7",
                       "--prefix", "g", "--out", folder.File(out), "--seed", "11", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const auto a = Contents(folder.File("a"));
  ASSERT_EQ(a.size(), 5u);  // four levels and the manifest
  EXPECT_EQ(a, Contents(folder.File("b")));
  const JsonNode level =
      ParseJson(files::ReadText(folder.File("a/g.json")).ValueOr("")).ValueOr({});
  // The variable counts seconds and the level stores milliseconds: 1700000000 * 1000 =
  // 1700000000000.
  EXPECT_EQ(level["timestamp"].AsText(), "1700000000000");
}

TEST(ReproducibleLevels, TheTimestampOptionWinsAndABadEpochIsRefused) {
  testing::TempFolder folder;
  {
    // The block ends this guard before the one with the bad value is made, as both write the same
    // variable.
    const SourceDateEpoch epoch("1700000000");
    const auto run =
        RunLevelsTool({"generate", "--levels", "1", "--min-shapes", "4", "--max-shapes", "4",
                       "--prefix", "g", "--out", folder.File("t"), "--quiet", "--timestamp", "42"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonNode level =
        ParseJson(files::ReadText(folder.File("t/g.json")).ValueOr("")).ValueOr({});
    // The option's value is stored as given, not multiplied by 1000 as the epoch is.
    EXPECT_EQ(level["timestamp"].AsText(), "42");
  }
  // Without --timestamp the tool has to read the variable, and it stops with exit code 2 on text
  // that is not a number.
  const SourceDateEpoch bad("yesterday");
  const auto run = RunLevelsTool({"generate", "--levels", "1", "--min-shapes", "4", "--max-shapes",
                                  "4", "--prefix", "g", "--out", folder.File("u"), "--quiet"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "generate: SOURCE_DATE_EPOCH \"yesterday\" is not a whole number of seconds\n");
}

// What an interrupted run leaves: some levels written and named in the manifest, the rest not
// begun. --resume makes the rest, the very levels the run would have made.
TEST(ReproducibleLevels, AResumedRunEndsWithTheFilesOfAnUninterruptedOne) {
  testing::TempFolder folder;
  const SourceDateEpoch epoch("1700000000");
  const auto generate = [&](const std::string& out) {
    return RunLevelsTool({"generate", "--levels", "8", "--min-shapes", "4", "--max-shapes", "7",
                          "--prefix", "g", "--out", folder.File(out), "--seed", "9", "--jobs", "3",
                          "--quiet"});
  };
  ASSERT_EQ(generate("whole").exitCode, 0);
  ASSERT_EQ(generate("cut").exitCode, 0);
  // Levels 2, 5 and 6 never made: their files and entries go.
  const std::string manifestPath = folder.File("cut/manifest.json");
  const JsonNode manifest = ParseJson(files::ReadText(manifestPath).ValueOr("")).ValueOr({});
  std::string kept;
  for (const JsonNode& entry : manifest["files"].Elements()) {
    const int index = entry["index"].AsInt();
    if (index == 2 || index == 5 || index == 6) {
      fs::remove(folder.File("cut/" + entry["file"].AsText()));
    } else {
      // The comma goes before each entry but the first, so the joined text needs no trimming.
      kept += (kept.empty() ? "" : ",") + entry.ToJson();
    }
  }
  // The other members are copied because the resumed run is given no seed, prefix or shape counts.
  // Each one ends in a comma, which stays valid JSON because "files" is always written last, as in
  // {"a":1,"files":[]}.
  std::string rest;
  for (const auto& [name, value] : manifest.Members())
    if (name != "files") rest += "\"" + name + "\":" + value.ToJson() + ",";
  ASSERT_TRUE(files::WriteText(manifestPath, "{" + rest + "\"files\":[" + kept + "]}"));

  // Two jobs here against three in the first run: the number of jobs must not change the levels.
  const auto resumed = RunLevelsTool(
      {"generate", "--resume", "--out", folder.File("cut"), "--jobs", "2", "--quiet"});
  ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
  // Eight levels less the five kept leaves three to make.
  EXPECT_NE(resumed.out.find("3 of 3 levels written, 0 redrawn, 0 failed, 0 not attempted"),
            std::string::npos)
      << resumed.out;
  // Takes the list by value, so the erase works on a copy. The manifest is left out, and only the
  // level files have to match.
  auto levels = [](std::vector<std::pair<std::string, std::string>> all) {
    std::erase_if(all, [](const auto& f) { return f.first == "manifest.json"; });
    return all;
  };
  EXPECT_EQ(levels(Contents(folder.File("cut"))), levels(Contents(folder.File("whole"))));

  const auto again = RunLevelsTool({"generate", "--resume", "--out", folder.File("cut")});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.out.find("nothing to resume"), std::string::npos) << again.out;
  // A new run of a seed the folder has used says so.
  const auto reused = generate("cut");
  EXPECT_NE(reused.out.find("already holds levels of seed 9"), std::string::npos) << reused.out;
}

// --difficulty draws levels again until the solver's effort per piece is in the difficulty's
// range; the manifest records it, so --remake makes the same levels.
TEST(ReproducibleLevels, ADifficultyKeepsEachLevelInItsRangeAndRemakesTheSame) {
  testing::TempFolder folder;
  const SourceDateEpoch epoch("1700000000");
  // The lower bound is exclusive and the upper one inclusive, so neighbouring ranges share no
  // value: effort 20 over 8 pieces is 2.5, which is easy and not medium.
  struct Case {
    const char* difficulty;
    double moreThan;
    double atMost;
  };
  for (const Case& c : {Case{"easy", 0, 2.5}, Case{"medium", 2.5, 6}, Case{"hard", 6, 1e18}}) {
    SCOPED_TRACE(c.difficulty);
    const std::string out = folder.File(c.difficulty);
    const auto run = RunLevelsTool({"generate", "--levels", "5", "--min-shapes", "6",
                                    "--max-shapes", "8", "--prefix", "d", "--out", out, "--seed",
                                    "4", "--difficulty", c.difficulty, "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const JsonNode manifest =
        ParseJson(files::ReadText(out + "/manifest.json").ValueOr("")).ValueOr({});
    ASSERT_EQ(manifest["files"].Count(), 5u);
    for (const JsonNode& entry : manifest["files"].Elements()) {
      // Both numbers are read as doubles. Integer division would turn 20 / 7 into 2, an easy
      // level, where the true 2.86 is medium.
      const double perPiece = entry["effort"].AsDouble() / entry["pieces"].AsDouble();
      EXPECT_GT(perPiece, c.moreThan) << entry.ToJson();
      EXPECT_LE(perPiece, c.atMost) << entry.ToJson();
      EXPECT_EQ(entry["difficulty"].AsText(), c.difficulty);
    }
    // Taken before --remake writes into the same folder. Unlike the resume test, this comparison
    // includes the manifest.
    const auto before = Contents(out);
    ASSERT_EQ(RunLevelsTool({"generate", "--remake", "--out", out, "--quiet"}).exitCode, 0);
    EXPECT_EQ(Contents(out), before);
  }
  EXPECT_EQ(RunLevelsTool({"generate", "--levels", "1", "--min-shapes", "4", "--max-shapes", "4",
                           "--prefix", "x", "--out", folder.File("x"), "--difficulty", "brutal"})
                .exitCode,
            2);
}

TEST(SolveSummary, CountsTheLevelsByWhatTheSearchFoundInPlainDecimals) {
  const std::string levels = testing::SourceDir() + "/content/levels/b1_p1/";
  const auto run = RunLevelsTool(
      {"solve", levels + "b1_p1.json", levels + "b1_p1_1.json", levels + "manifest.json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The search starts before the final newline, so it finds the one that ends the previous line:
  // in "a\nb\n" it starts at index 2, finds index 1 and keeps "b\n". With a single line rfind
  // gives npos, and npos + 1 wraps to 0, which keeps everything.
  const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
  // The text from ", in " on is cut off because elapsed time differs from run to run. Three files
  // are named but two levels counted, as the manifest is not one.
  EXPECT_EQ(last.substr(0, last.find(", in ")),
            "2 levels: 2 with one solution, 0 with more, 0 with none, 0 given up");
  EXPECT_EQ(run.out.find("e-"), std::string::npos) << "times in plain decimals: " << run.out;
}

}  // namespace
}  // namespace quorrel
