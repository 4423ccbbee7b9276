// Where a player picks up, through the real executable and its save file: a new player's first
// level shows its guide; the next start's home screen continues that level, with the level list
// and the bundles behind it; the first piece dropped ends the guide, also for the starts after.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "tests/app/board_script.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

struct Dump {
  std::string screen;
  JsonNode parsed;
  // The text of the first object named `name`; "<none>" when nothing is named so.
  std::string TextOf(const std::string& name) const {
    for (const JsonNode& o : parsed["objects"].Elements()) {
      if (o["name"].AsText() == name) return o["text"].AsText();
    }
    return "<none>";
  }
  bool Shows(const std::string& name) const {
    for (const JsonNode& o : parsed["objects"].Elements()) {
      if (o["name"].AsText() == name && o["visible"].AsBool()) return true;
    }
    return false;
  }
};

class PlayerStartRun : public ::testing::Test {
 protected:
  void Run(const std::string& script) {
    ASSERT_TRUE(files::WriteText(folder.File("run.txt"), script));
    ASSERT_TRUE(testing::ExitedCleanly(testing::RunGame(
        {"--offscreen", "--skip-loading", "--fixed-dt", "0.02", "--script", folder.File("run.txt"),
         "--data-dir", folder.File("data"), "--content-dir", testing::SourceDir() + "/content"},
        folder.File("errors.txt"))));
  }
  std::string DumpAt(double at, const std::string& name) {
    return Format("at {0} dump {1}\n", at, folder.File(name));
  }
  Dump Read(const std::string& name) {
    Dump dump;
    const std::string text = files::ReadText(folder.File(name)).ValueOr("");
    dump.parsed = ParseJson(text).ValueOr({});
    dump.screen = dump.parsed["screen"].AsText();
    return dump;
  }

  testing::TempFolder folder;
};

TEST_F(PlayerStartRun, TheFirstLevelGuidesUntilTheFirstDropAndTheNextStartContinuesIt) {
  // A new player: no Continue; the first level shows its guide.
  Run("at 0.3 dump " + folder.File("new-home.json") +
      "\nat 0.4 click play_button\nat 1.0 click First Cuts\nat 1.6 click 1\n" +
      DumpAt(2.6, "first-level.json") + "at 2.7 quit\n");
  EXPECT_FALSE(Read("new-home.json").Shows("continue_button"));
  const Dump first = Read("first-level.json");
  ASSERT_EQ(first.screen, "game");
  EXPECT_TRUE(first.Shows("guide_line"));
  EXPECT_EQ(first.TextOf("text"), "Drag every piece onto the board");

  // The next start continues it, the way back leads through its pack and bundle; the guide is
  // still there, and the first drop ends it.
  Run(DumpAt(0.3, "home.json") + "at 0.4 click continue_button\n" + DumpAt(1.2, "continued.json") +
      "at 1.3 quit\n");
  const Dump home = Read("home.json");
  EXPECT_TRUE(home.Shows("continue_button"));
  EXPECT_EQ(home.TextOf("continue_caption"), "First Cuts, level 1");
  const std::optional<testing::DumpedBoard> board =
      testing::ReadBoardDump(files::ReadText(folder.File("continued.json")).ValueOr(""));
  ASSERT_TRUE(board.has_value());
  EXPECT_EQ(board->screen, "game");
  EXPECT_TRUE(Read("continued.json").Shows("guide_line"));
  ASSERT_FALSE(board->pieces.empty());

  double t = 1.4;
  std::string script = "at 0.4 click continue_button\n";
  script += testing::DragLines(*board, board->pieces[0], board->pieces[0].solution, t);
  script += DumpAt(t + 0.2, "dropped.json");
  script += Format("at {0} key Escape\n", t + 0.3) + DumpAt(t + 0.9, "back1.json");
  script += Format("at {0} key Escape\n", t + 1.0) + DumpAt(t + 1.6, "back2.json");
  script += Format("at {0} quit\n", t + 1.7);
  Run(script);
  const Dump dropped = Read("dropped.json");
  ASSERT_EQ(dropped.screen, "game");
  EXPECT_FALSE(dropped.Shows("guide_line"));
  EXPECT_FALSE(dropped.Shows("guide_piece"));
  EXPECT_EQ(Read("back1.json").screen, "pack_levels");
  const Dump bundles = Read("back2.json");
  EXPECT_EQ(bundles.screen, "bundles");
  EXPECT_EQ(bundles.TextOf("bundle_name"), "Beginnings");

  // Remembered: the level started afresh shows no guide.
  Run("at 0.4 click continue_button\nat 0.9 click reset_button\n" + DumpAt(1.5, "again.json") +
      "at 1.6 quit\n");
  const Dump again = Read("again.json");
  ASSERT_EQ(again.screen, "game");
  EXPECT_FALSE(again.Shows("guide_line"));
}

}  // namespace
}  // namespace quorrel
