/*
 * Runs the levels tool's check-content command on the shipped content, on copies of it with one
 * breakage each, and on an empty folder, and pins the exit codes 0, 1 and 2 for them. For each
 * breakage a ContentCopy duplicates the content tree, the case's function damages the copy, and
 * the first line of output and the problem count are compared. The shipped tree is only read, so
 * one case cannot affect another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

using testing::RunLevelsTool;
namespace fs = std::filesystem;

// A copy of the shipped content in a temporary folder, to break one way per case.
class ContentCopy {
 public:
  // This overload of fs::copy throws on failure, so a test does not go on with half a tree.
  ContentCopy() {
    fs::copy(testing::SourceDir() + "/content", path(), fs::copy_options::recursive);
  }
  std::string path() const { return folder_.File("content"); }
  std::string File(const std::string& name) const { return path() + "/" + name; }

  // Replaces the first `from` in the file with `to`.
  void Edit(const std::string& name, const std::string& from, const std::string& to) const {
    // An unreadable file becomes empty text and is then reported by the search below as not
    // holding `from`.
    std::string text = files::ReadText(File(name)).ValueOr("");
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " is not in " << name;
    text.replace(at, from.size(), to);
    ASSERT_TRUE(files::WriteText(File(name), text));
  }

 private:
  testing::TempFolder folder_;
};

TEST(CheckContent, FindsNoProblemInTheShippedContent) {
  const auto run = RunLevelsTool({"check-content", testing::SourceDir() + "/content"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // The whole line is pinned, so adding or removing a shipped level means changing both counts.
  EXPECT_EQ(run.out, "288 levels listed, 288 checked; 0 problems\n");
}

TEST(CheckContent, NamesTheFileAndMemberOfEachBreakage) {
  struct Case {
    const char* name;
    std::function<void(const ContentCopy&)> breakIt;
    std::string expected;  // the one problem line
  };
  const std::vector<Case> cases = {
      {"missing level file",
       [](const ContentCopy& c) { fs::remove(c.File("levels/b1_p1/b1_p1_3.json")); },
       "levels/packs.json: packs[0].files[0]: the level file levels/b1_p1/b1_p1_3.json does not "
       "exist"},
      {"unknown member of a pack",
       [](const ContentCopy& c) {
         // The value 10 is part of the search text because Edit changes the first match only, and
         // that match has to be in packs[2].
         c.Edit("game.json", "\"unlock_amount\": 10", "\"unlock_amout\": 10");
       },
       "game.json: bundles[0].packs[2]: \"unlock_amout\" is not a member of a pack (did you mean "
       "\"unlock_amount\"?)"},
      {"level that does not tile its board",
       [](const ContentCopy& c) {
         // One piece of 2 by 1, made of two triangles of area 1 each, on a board of 2 by 2: 2 of 4
         // is covered.
         ASSERT_TRUE(files::WriteText(
             c.File("levels/b1_p2/b1_p2_2.json"),
             R"({"timestamp":0,"grid_size":2,"polygons":[{"bounds":[0,0,2,1],"triangle_points":[0,0,0,1,2,0,0,1,2,1,2,0]}]})"));
       },
       "levels/b1_p2/b1_p2_2.json: the pieces' areas add up to 2, the board's is 4, so they do "
       "not tile it"},
      {"missing picture", [](const ContentCopy& c) { fs::remove(c.File("pictures/sunset.png")); },
       "ads/house_ads.json: creatives[0].picture: the picture pictures/sunset.png does not exist"},
      {"missing sound", [](const ContentCopy& c) { fs::remove(c.File("sounds/coin.wav")); },
       "game.json: sounds[4].clip: the sound sounds/coin.wav does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentCopy copy;
    c.breakIt(copy);
    const auto run = RunLevelsTool({"check-content", copy.path()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string firstLine = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(firstLine, c.expected) << run.out;
    // Together with the first line this shows that a single breakage is reported once, with no
    // further problems following from it.
    EXPECT_NE(run.out.find("; 1 problem\n"), std::string::npos) << run.out;
  }
}

TEST(CheckContent, AFolderWithoutGameJsonIsAUsageError) {
  testing::TempFolder empty;
  const auto run = RunLevelsTool({"check-content", empty.path()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("game.json"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quorrel
