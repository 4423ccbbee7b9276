/*
 * Runs the levels tool's pack command against a temporary copy of the shipped content and judges
 * it by exit code, output and the files it leaves. The fixture builds that copy and generates
 * levels into it before each test, so a test may change game.json, levels/packs.json or the levels
 * without touching the source tree. The tests follow one successful pack and its repeat, levels
 * that are refused, and unusable arguments. Exit code 1 is expected for refused levels and 2 for a
 * usage error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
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

// A copy of the shipped content with six generated levels in levels/mine.
class PackCommand : public ::testing::Test {
 protected:
  // The levels are generated inside the copied content, because pack refuses a level that lies
  // outside the content folder.
  void SetUp() override {
    fs::copy(testing::SourceDir() + "/content", content(), fs::copy_options::recursive);
    const auto made =
        RunLevelsTool({"generate", "--levels", "6", "--min-shapes", "4", "--max-shapes", "6",
                       "--prefix", "mine", "--out", levels(), "--seed", "7", "--quiet"});
    // A fatal failure here makes gtest skip the test body, so no test goes on without its levels.
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  std::string content() const { return folder_.File("content"); }
  std::string levels() const { return content() + "/levels/mine"; }
  // A file that cannot be read comes back as empty text, not as a failure, so the checks in the
  // tests have to notice it.
  std::string Read(const std::string& relative) const {
    return files::ReadText(content() + "/" + relative).ValueOr("");
  }
  // Packs the whole levels folder under the fixed id that IndexedFiles looks for. The extra
  // arguments go after the common ones.
  testing::ToolRun Pack(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"pack", levels(), "--content", content(), "--id", "my_p1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunLevelsTool(args);
  }
  // The files of pack my_p1 in the levels index.
  std::vector<std::string> IndexedFiles() const {
    const JsonNode index = ParseJson(Read("levels/packs.json")).ValueOr({});
    for (const JsonNode& pack : index["packs"].Elements()) {
      if (pack["id"].AsText() != "my_p1") continue;
      std::vector<std::string> names;
      for (const JsonNode& f : pack["files"].Elements()) names.push_back(f.AsText());
      return names;
    }
    // A pack missing from the index and one with an empty file list look the same to the caller.
    return {};
  }

 private:
  testing::TempFolder folder_;
};

TEST_F(PackCommand, OrdersByEffortAndListsThePackWhereTheGameFindsIt) {
  const std::string before = Read("game.json");
  const auto run = Pack({"--name", "My Pack", "--description", "Made today.", "--bundle",
                         "Beginnings", "--unlock", "coins", "--price", "50"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

  // Easiest first: each level's effort, as solve reports it, is no less than the one before.
  const std::vector<std::string> files = IndexedFiles();
  ASSERT_EQ(files.size(), 6u);
  // Starting at -1 lets a first level of effort 0 pass.
  long previous = -1;
  for (const std::string& file : files) {
    const auto solved = RunLevelsTool({"solve", levels() + "/" + file, "--json"});
    const long effort = ParseJson(solved.out).ValueOr({})[0]["effort"].AsLong();
    // Equal efforts are allowed: 3, 3, 5 passes, while 3, 5, 4 fails at the third file.
    EXPECT_GE(effort, previous) << file;
    previous = effort;
  }

  // game.json keeps every line it had, in order, and gains the pack in the named bundle.
  const std::string after = Read("game.json");
  // Each search starts at the previous match, so a line that moved ahead of its predecessor counts
  // as lost. Matching part of a line allows a closing brace to gain a comma when the new pack
  // follows it.
  std::size_t at = 0;
  std::istringstream lines(before);
  for (std::string line; std::getline(lines, line);) {
    at = after.find(line, at);
    ASSERT_NE(at, std::string::npos) << "lost: " << line;
  }
  const JsonNode parsed = ParseJson(after).ValueOr({});
  // The bundle is read by position, so Beginnings has to be the first one in the shipped
  // game.json.
  const JsonNode& packs = parsed["bundles"][0]["packs"];
  const JsonNode& added = packs[packs.Count() - 1];
  EXPECT_EQ(added["id"].AsText(), "my_p1");
  EXPECT_EQ(added["name"].AsText(), "My Pack");
  EXPECT_EQ(added["unlock_type"].AsText(), "coins");
  EXPECT_EQ(added["unlock_amount"].AsInt(), 50);

  const auto checked = RunLevelsTool({"check-content", content()});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;

  // Packing again (a level regenerated, say) rewrites the index entry and leaves game.json be.
  const auto again = Pack({"--order", "given"});
  // No name or bundle is given this time. That works only because the id already has its place in
  // game.json; for a new id a missing bundle is a usage error.
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(Read("game.json"), after);
  // In the given order the names no longer depend on effort and can be written out. Exactly six of
  // them also shows that the old list was replaced, not added to.
  EXPECT_EQ(IndexedFiles(),
            (std::vector<std::string>{"mine.json", "mine_1.json", "mine_2.json", "mine_3.json",
                                      "mine_4.json", "mine_5.json"}));
}

TEST_F(PackCommand, RefusesRepeatedAndBrokenLevelsAndWritesNothing) {
  struct Case {
    const char* name;
    // Returns nothing because gtest's ASSERT macros need a void function. A failed one ends only
    // this function, not the test that called it.
    std::function<void(const std::string& levels)> add;
    std::string expected;  // a line of the output
  };
  // mine_2 with its pieces listed backwards: the same level to a player.
  const auto reversed = [](const std::string& levels) {
    const JsonNode level =
        ParseJson(files::ReadText(levels + "/mine_2.json").ValueOr("")).ValueOr({});
    std::string pieces;
    const auto& all = level["polygons"].Elements();
    // The index is unsigned, so it is compared before it is lowered: three pieces give 2, 1, 0,
    // and an empty list never enters the body.
    for (std::size_t i = all.size(); i-- > 0;)
      pieces += (pieces.empty() ? "" : ",") + all[i].ToJson();
    ASSERT_TRUE(files::WriteText(levels + "/twin.json",
                                 "{\"timestamp\":1,\"grid_size\":" + level["grid_size"].ToJson() +
                                     ",\"polygons\":[" + pieces + "]}"));
  };
  const std::vector<Case> cases = {
      {"a level repeated with its pieces in another order", reversed,
       "/twin.json: the same shapes in the same places as "},
      {"a level that does not tile its board",
       [](const std::string& levels) {
         // The board is 2 × 2, but the only piece is 2 × 1, so half of the board stays uncovered.
         ASSERT_TRUE(files::WriteText(
             levels + "/broken.json",
             R"({"timestamp":0,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})"));
       },
       "/broken.json: "},
  };
  // Both files are read once before the loop, so each case is compared with the state before the
  // first.
  const std::string gameJson = Read("game.json");
  const std::string index = Read("levels/packs.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.add(levels());
    const auto run = Pack({"--name", "My Pack", "--bundle", "Beginnings"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("nothing written"), std::string::npos) << run.out;
    EXPECT_EQ(Read("game.json"), gameJson);
    EXPECT_EQ(Read("levels/packs.json"), index);
    // The added level has to go before the next case, or twin.json could cause the second refusal
    // by itself.
    for (const auto& entry : fs::directory_iterator(levels()))
      if (entry.path().filename() == "twin.json" || entry.path().filename() == "broken.json")
        fs::remove(entry.path());
  }
}

// The cases spell out whole command lines instead of using Pack, since they omit or spoil
// arguments that Pack fixes.
TEST_F(PackCommand, RefusesWhatItCannotPlaceWithAUsageError) {
  testing::TempFolder elsewhere;
  // A copy of a generated level, so that its location is what the last case tests.
  fs::copy(levels() + "/mine.json", elsewhere.File("mine.json"));
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"pack", levels(), "--content", content(), "--id", "my_p1", "--name", "X"}, "--bundle"},
      {{"pack", levels(), "--content", content(), "--id", "my p1", "--bundle", "B", "--name", "X"},
       "--id"},
      {{"pack", levels(), "--content", content(), "--id", "my_p1", "--bundle", "B", "--name", "X",
        "--unlock", "coins"},
       "--price"},
      {{"pack", elsewhere.File("mine.json"), "--content", content(), "--id", "my_p1", "--bundle",
        "B", "--name", "X"},
       "outside the content folder"},
  };
  for (const auto& [args, expected] : cases) {
    const auto run = RunLevelsTool(args);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    // Usage errors are looked for on standard error, while refused levels are reported in the
    // normal output.
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace quorrel
