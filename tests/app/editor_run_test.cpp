// The level editor driven by a script, as a designer's automation would: pieces drawn by pressing
// grid points, cut and joined, changed by keys, saved, and the file the tools check.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

// One level file edited by scripts: where its board lies (from the editor's own dump), a script
// built step by step a tenth of a second apart, and the dumps it wrote.
class EditorRun : public ::testing::Test {
 protected:
  // Runs the editor on `level` over the script text; its exit status.
  int Edit(const std::string& level, const std::string& text, int grid = 2) {
    const std::string path = folder.File("script.txt");
    EXPECT_TRUE(files::WriteText(path, text));
    std::vector<std::string> args = {"--offscreen",      "--fixed-dt", "0.02", "--edit",
                                     folder.File(level), "--script",   path};
    if (grid > 0) args.insert(args.end(), {"--grid", std::to_string(grid)});
    testing::GameRun run = testing::RunGame(args, folder.File("errors.txt"));
    errors = std::move(run.errors);
    return run.status;
  }
  // The editor's dump member from the file `name` a script wrote.
  JsonNode Dumped(const std::string& name) const {
    return ParseJson(files::ReadText(folder.File(name)).ValueOr("")).ValueOr({})["editor"];
  }
  // Opens `level` once to learn where its grid points lie on screen.
  void Look(const std::string& level, int grid = 2) {
    ASSERT_EQ(Edit(level, "at 0.1 dump " + folder.File("look.json") + "\n", grid), 0) << errors;
    const JsonNode editor = Dumped("look.json");
    x0 = editor["rect"][0].AsFloat();
    y0 = editor["rect"][1].AsFloat();
    cell = editor["cell"].AsFloat();
    ASSERT_GT(cell, 0) << "no editor in the dump";
  }

  void Step(const std::string& command) {
    script += Format("at {0} {1}\n", t, command);
    t += 0.1;
  }
  void Dump(const std::string& name) { Step("dump " + folder.File(name)); }
  // A press and release at a point of the grid's plane (a grid point at whole numbers).
  void Press(float gx, float gy) {
    const float x = x0 + gx * cell, y = y0 + gy * cell;
    script += Format("at {0} down {1} {2}\nat {3} up {1} {2}\n", t, x, y, t + 0.04);
    t += 0.1;
  }
  void PressAll(const std::vector<std::pair<int, int>>& points) {
    for (const auto& [gx, gy] : points) Press(static_cast<float>(gx), static_cast<float>(gy));
  }

  testing::TempFolder folder;
  std::string errors;  // the last run's error output
  float x0 = 0, y0 = 0, cell = 0;
  std::string script;
  double t = 0.1;
};

TEST_F(EditorRun, AScriptDrawsFourQuartersAndTheSavedLevelHasOneSolution) {
  ASSERT_NO_FATAL_FAILURE(Look("new.json"));
  ASSERT_EQ(Dumped("look.json")["grid_size"].AsInt(), 2);
  const std::vector<std::vector<std::pair<int, int>>> quarters = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                                                  {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
                                                                  {{0, 1}, {1, 1}, {1, 2}, {0, 2}},
                                                                  {{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
  for (const auto& quarter : quarters) {
    PressAll(quarter);
    PressAll({quarter[0]});  // the first corner again closes the piece
  }
  Step("click save_button");
  Dump("done.json");
  ASSERT_EQ(Edit("new.json", script), 0) << errors;
  EXPECT_EQ(Dumped("done.json")["pieces"].Count(), 4u);
  EXPECT_EQ(Dumped("done.json")["solutions"].AsInt(), 1);

  const auto checked = testing::RunLevelsTool({"check", folder.File("new.json")});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
  const auto solved = testing::RunLevelsTool({"solve", folder.File("new.json"), "--json"});
  EXPECT_EQ(ParseJson(solved.out).ValueOr({})[0]["solutions"].AsInt(), 1) << solved.out;

  // Opened again (no grid asked for), the editor shows the saved pieces.
  ASSERT_EQ(Edit("new.json", "at 0.1 dump " + folder.File("look.json") + "\n", 0), 0) << errors;
  EXPECT_EQ(Dumped("look.json")["pieces"].Count(), 4u);
}

TEST_F(EditorRun, AScriptCutsAPieceInTwoAndJoinsTheHalvesAgain) {
  ASSERT_NO_FATAL_FAILURE(Look("cut.json"));
  PressAll({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  Step("click cut_button");
  Press(1, 0);
  Press(1, 2);  // a cut down the middle
  Dump("cut.json.dump");
  Step("click join_button");
  Press(0.5f, 1);
  Press(1.5f, 1);  // a press inside each half
  Dump("joined.json.dump");
  Step("click save_button");
  ASSERT_EQ(Edit("cut.json", script), 0) << errors;

  const JsonNode cut = Dumped("cut.json.dump");
  EXPECT_EQ(cut["pieces"].Count(), 2u);
  EXPECT_EQ(cut["tool"].AsText(), "draw") << "a finished cut puts the tool down";
  EXPECT_EQ(cut["problems"].Count(), 0u);
  const JsonNode joined = Dumped("joined.json.dump");
  ASSERT_EQ(joined["pieces"].Count(), 1u);
  EXPECT_EQ(joined["pieces"][0].Count(), 4u) << "the square's four corners again";
  const auto checked = testing::RunLevelsTool({"check", folder.File("cut.json")});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
}

TEST_F(EditorRun, KeysUndoRedoDeleteSaveAndPutAToolDown) {
  ASSERT_NO_FATAL_FAILURE(Look("keys.json"));
  PressAll({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  Step("key Ctrl+Z");  // the closing press taken back: the outline open again
  Dump("undone.json");
  Step("key Ctrl+Y");
  Dump("redone.json");
  Step("key Ctrl+Z");
  Step("key Ctrl+Shift+Z");  // redone the other way
  Step("click cut_button");
  Step("key Escape");
  Dump("closed.json");
  Step("key Ctrl+S");
  Step("key Delete");
  Dump("deleted.json");
  PressAll({{0, 0}, {1, 0}});
  Step("key Escape");  // the outline being drawn dropped
  Dump("dropped.json");
  ASSERT_EQ(Edit("keys.json", script), 0) << errors;

  const JsonNode undone = Dumped("undone.json");
  EXPECT_EQ(undone["pieces"].Count(), 0u);
  EXPECT_EQ(undone["drawing"].Count(), 4u);
  EXPECT_EQ(Dumped("redone.json")["pieces"].Count(), 1u);
  const JsonNode closed = Dumped("closed.json");
  EXPECT_EQ(closed["pieces"].Count(), 1u);
  EXPECT_EQ(closed["tool"].AsText(), "draw") << "Escape puts the cut tool down";
  EXPECT_EQ(Dumped("deleted.json")["pieces"].Count(), 0u);
  const JsonNode dropped = Dumped("dropped.json");
  EXPECT_EQ(dropped["drawing"].Count(), 0u);
  EXPECT_EQ(dropped["pieces"].Count(), 0u);
  EXPECT_TRUE(files::Exists(folder.File("keys.json"))) << "Ctrl+S saved the square";
}

}  // namespace
}  // namespace quorrel
