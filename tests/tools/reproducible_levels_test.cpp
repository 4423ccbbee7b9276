#include <gtest/gtest.h>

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
  for (const auto& entry : fs::directory_iterator(folder))
    out.emplace_back(entry.path().filename().string(),
                     files::ReadText(entry.path().string()).value_or(""));
  std::sort(out.begin(), out.end());
  return out;
}

class SourceDateEpoch {
 public:
  explicit SourceDateEpoch(const char* value) { setenv("SOURCE_DATE_EPOCH", value, 1); }
  ~SourceDateEpoch() { unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST(ReproducibleLevels, OneSeedGivesTheSameBytesUnderSourceDateEpoch) {
  testing::TempFolder folder;
  const SourceDateEpoch epoch("1700000000");
  for (const char* out : {"a", "b"}) {
    const auto run =
        RunLevelsTool({"generate", "--levels", "4", "--min-shapes", "4", "--max-shapes", "7",
                       "--prefix", "g", "--out", folder.File(out), "--seed", "11", "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const auto a = Contents(folder.File("a"));
  ASSERT_EQ(a.size(), 5u);  // four levels and the manifest
  EXPECT_EQ(a, Contents(folder.File("b")));
  const JsonParseResult level = ParseJson(files::ReadText(folder.File("a/g.json")).value_or(""));
  EXPECT_EQ(level.root["timestamp"].AsText(), "1700000000000");
}

TEST(ReproducibleLevels, TheTimestampOptionWinsAndABadEpochIsRefused) {
  testing::TempFolder folder;
  {
    const SourceDateEpoch epoch("1700000000");
    const auto run =
        RunLevelsTool({"generate", "--levels", "1", "--min-shapes", "4", "--max-shapes", "4",
                       "--prefix", "g", "--out", folder.File("t"), "--quiet", "--timestamp", "42"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const JsonParseResult level = ParseJson(files::ReadText(folder.File("t/g.json")).value_or(""));
    EXPECT_EQ(level.root["timestamp"].AsText(), "42");
  }
  const SourceDateEpoch bad("yesterday");
  const auto run = RunLevelsTool({"generate", "--levels", "1", "--min-shapes", "4", "--max-shapes",
                                  "4", "--prefix", "g", "--out", folder.File("u"), "--quiet"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "generate: SOURCE_DATE_EPOCH \"yesterday\" is not a whole number of seconds\n");
}

TEST(SolveSummary, CountsTheLevelsByWhatTheSearchFoundInPlainDecimals) {
  const std::string levels = testing::SourceDir() + "/content/levels/b1_p1/";
  const auto run = RunLevelsTool(
      {"solve", levels + "b1_p1.json", levels + "b1_p1_1.json", levels + "manifest.json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
  EXPECT_EQ(last.substr(0, last.find(", in ")),
            "2 levels: 2 with one solution, 0 with more, 0 with none, 0 given up");
  EXPECT_EQ(run.out.find("e-"), std::string::npos) << "times in plain decimals: " << run.out;
}

}  // namespace
}  // namespace quorrel
