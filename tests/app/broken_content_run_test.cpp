// A content folder that names a level file it does not hold: the game still starts, and says at
// once which file is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

namespace fs = std::filesystem;

TEST(BrokenContentRun, TheStartNamesEachFileTheContentListsButLacks) {
  testing::TempFolder folder;
  const std::string content = folder.File("content");
  fs::copy(testing::SourceDir() + "/content", content, fs::copy_options::recursive);
  fs::remove(content + "/levels/b2_p1/b2_p1_4.json");
  const testing::GameRun run = testing::RunGame(
      {"--offscreen", "--frames", "1", "--data-dir", folder.File("data"), "--content-dir", content},
      folder.File("errors.txt"));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("[GameContent] levels/packs.json: packs[4].files[1]: the level file "
                            "levels/b2_p1/b2_p1_4.json does not exist"),
            std::string::npos)
      << run.errors;
}

}  // namespace
}  // namespace quorrel
