// The level editor driven by a script, as a designer's automation would: the four quarters of a
// 2 × 2 board drawn by pressing grid points, saved, and the file the tools check.

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace quorrel {
namespace {

TEST(EditorRun, AScriptDrawsFourQuartersAndTheSavedLevelHasOneSolution) {
  testing::TempFolder folder;
  // Where the board lies: from the editor's own dump.
  ASSERT_TRUE(
      files::WriteText(folder.File("look.txt"), "at 0.1 dump " + folder.File("look.json") + "\n"));
  std::string errors;
  ASSERT_EQ(
      testing::RunGame({"--offscreen", "--fixed-dt", "0.02", "--edit", folder.File("new.json"),
                        "--grid", "2", "--script", folder.File("look.txt")},
                       folder.File("errors.txt"), &errors),
      0)
      << errors;
  const JsonParseResult look = ParseJson(files::ReadText(folder.File("look.json")).value_or(""));
  const JsonNode& editor = look.root["editor"];
  ASSERT_EQ(editor["grid_size"].AsInt(), 2) << look.error;
  const float x0 = editor["rect"][0].AsFloat(), y0 = editor["rect"][1].AsFloat();
  const float cell = editor["cell"].AsFloat();

  const int quarters[4][4][2] = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                 {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
                                 {{0, 1}, {1, 1}, {1, 2}, {0, 2}},
                                 {{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
  std::string script;
  double t = 0.1;
  const auto press = [&](const int(&p)[2]) {
    const float x = x0 + static_cast<float>(p[0]) * cell, y = y0 + static_cast<float>(p[1]) * cell;
    script += Format("at {0} down {1} {2}\nat {3} up {1} {2}\n", t, x, y, t + 0.04);
    t += 0.1;
  };
  for (const auto& quarter : quarters) {
    for (const auto& corner : quarter) press(corner);
    press(quarter[0]);  // the first corner again closes the piece
  }
  script +=
      Format("at {0} click save_button\nat {1} dump {2}\n", t, t + 0.1, folder.File("done.json"));
  ASSERT_TRUE(files::WriteText(folder.File("draw.txt"), script));
  ASSERT_EQ(
      testing::RunGame({"--offscreen", "--fixed-dt", "0.02", "--edit", folder.File("new.json"),
                        "--grid", "2", "--script", folder.File("draw.txt")},
                       folder.File("errors.txt"), &errors),
      0)
      << errors;
  const JsonParseResult done = ParseJson(files::ReadText(folder.File("done.json")).value_or(""));
  EXPECT_EQ(done.root["editor"]["pieces"].Count(), 4u);
  EXPECT_EQ(done.root["editor"]["solutions"].AsInt(), 1);

  const auto checked = testing::RunLevelsTool({"check", folder.File("new.json")});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
  const auto solved = testing::RunLevelsTool({"solve", folder.File("new.json"), "--json"});
  EXPECT_EQ(ParseJson(solved.out).root[0]["solutions"].AsInt(), 1) << solved.out;

  // Opened again, the editor shows the saved pieces.
  ASSERT_EQ(testing::RunGame({"--offscreen", "--fixed-dt", "0.02", "--edit",
                              folder.File("new.json"), "--script", folder.File("look.txt")},
                             folder.File("errors.txt"), &errors),
            0)
      << errors;
  const JsonParseResult reopened =
      ParseJson(files::ReadText(folder.File("look.json")).value_or(""));
  EXPECT_EQ(reopened.root["editor"]["pieces"].Count(), 4u);
}

TEST(EditorRun, AScriptCutsAPieceInTwoAndJoinsTheHalvesAgain) {
  testing::TempFolder folder;
  ASSERT_TRUE(
      files::WriteText(folder.File("look.txt"), "at 0.1 dump " + folder.File("look.json") + "\n"));
  std::string errors;
  ASSERT_EQ(
      testing::RunGame({"--offscreen", "--fixed-dt", "0.02", "--edit", folder.File("cut.json"),
                        "--grid", "2", "--script", folder.File("look.txt")},
                       folder.File("errors.txt"), &errors),
      0)
      << errors;
  const JsonParseResult look = ParseJson(files::ReadText(folder.File("look.json")).value_or(""));
  const float x0 = look.root["editor"]["rect"][0].AsFloat();
  const float y0 = look.root["editor"]["rect"][1].AsFloat();
  const float cell = look.root["editor"]["cell"].AsFloat();
  ASSERT_GT(cell, 0) << look.error;

  std::string script;
  double t = 0.1;
  const auto press = [&](float gx, float gy) {
    const float x = x0 + gx * cell, y = y0 + gy * cell;
    script += Format("at {0} down {1} {2}\nat {3} up {1} {2}\n", t, x, y, t + 0.04);
    t += 0.1;
  };
  const auto step = [&](const std::string& command) {
    script += Format("at {0} {1}\n", t, command);
    t += 0.1;
  };
  for (const auto& [gx, gy] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}})
    press(static_cast<float>(gx), static_cast<float>(gy));
  step("click cut_button");
  press(1, 0);
  press(1, 2);  // a cut down the middle
  step("dump " + folder.File("cut.json.dump"));
  step("click join_button");
  press(0.5f, 1);
  press(1.5f, 1);  // a press inside each half
  step("dump " + folder.File("joined.json.dump"));
  step("click save_button");
  ASSERT_TRUE(files::WriteText(folder.File("edit.txt"), script));
  ASSERT_EQ(
      testing::RunGame({"--offscreen", "--fixed-dt", "0.02", "--edit", folder.File("cut.json"),
                        "--grid", "2", "--script", folder.File("edit.txt")},
                       folder.File("errors.txt"), &errors),
      0)
      << errors;
  const JsonParseResult cut = ParseJson(files::ReadText(folder.File("cut.json.dump")).value_or(""));
  EXPECT_EQ(cut.root["editor"]["pieces"].Count(), 2u) << cut.error;
  EXPECT_EQ(cut.root["editor"]["tool"].AsText(), "draw") << "a finished cut puts the tool down";
  EXPECT_EQ(cut.root["editor"]["problems"].Count(), 0u);
  const JsonParseResult joined =
      ParseJson(files::ReadText(folder.File("joined.json.dump")).value_or(""));
  ASSERT_EQ(joined.root["editor"]["pieces"].Count(), 1u) << joined.error;
  EXPECT_EQ(joined.root["editor"]["pieces"][0].Count(), 4u) << "the square's four corners again";
  const auto checked = testing::RunLevelsTool({"check", folder.File("cut.json")});
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
}

TEST(EditorRun, KeysUndoRedoDeleteSaveAndPutAToolDown) {
  testing::TempFolder folder;
  ASSERT_TRUE(
      files::WriteText(folder.File("look.txt"), "at 0.1 dump " + folder.File("look.json") + "\n"));
  std::string errors;
  const auto run = [&](const std::string& script) {
    return testing::RunGame({"--offscreen", "--fixed-dt", "0.02", "--edit",
                             folder.File("keys.json"), "--grid", "2", "--script", script},
                            folder.File("errors.txt"), &errors);
  };
  ASSERT_EQ(run(folder.File("look.txt")), 0) << errors;
  const JsonParseResult look = ParseJson(files::ReadText(folder.File("look.json")).value_or(""));
  const float x0 = look.root["editor"]["rect"][0].AsFloat();
  const float y0 = look.root["editor"]["rect"][1].AsFloat();
  const float cell = look.root["editor"]["cell"].AsFloat();
  ASSERT_GT(cell, 0) << look.error;

  std::string script;
  double t = 0.1;
  const auto step = [&](const std::string& command) {
    script += Format("at {0} {1}\n", t, command);
    t += 0.1;
  };
  const auto dump = [&](const std::string& name) { step("dump " + folder.File(name)); };
  const auto press = [&](int gx, int gy) {
    const float x = x0 + static_cast<float>(gx) * cell, y = y0 + static_cast<float>(gy) * cell;
    step(Format("down {0} {1}", x, y));
    step(Format("up {0} {1}", x, y));
  };
  for (const auto& [gx, gy] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}) press(gx, gy);
  step("key Ctrl+Z");  // the closing press taken back: the outline open again
  dump("undone.json");
  step("key Ctrl+Y");
  dump("redone.json");
  step("key Ctrl+Z");
  step("key Ctrl+Shift+Z");  // redone the other way
  step("click cut_button");
  step("key Escape");
  dump("closed.json");
  step("key Ctrl+S");
  step("key Delete");
  dump("deleted.json");
  press(0, 0);
  press(1, 0);
  step("key Escape");  // the outline being drawn dropped
  dump("dropped.json");
  ASSERT_TRUE(files::WriteText(folder.File("keys.txt"), script));
  ASSERT_EQ(run(folder.File("keys.txt")), 0) << errors;

  const auto editor = [&](const std::string& name) {
    return ParseJson(files::ReadText(folder.File(name)).value_or("")).root["editor"];
  };
  const JsonNode undone = editor("undone.json");
  EXPECT_EQ(undone["pieces"].Count(), 0u);
  EXPECT_EQ(undone["drawing"].Count(), 4u);
  EXPECT_EQ(editor("redone.json")["pieces"].Count(), 1u);
  const JsonNode closed = editor("closed.json");
  EXPECT_EQ(closed["pieces"].Count(), 1u);
  EXPECT_EQ(closed["tool"].AsText(), "draw") << "Escape puts the cut tool down";
  EXPECT_EQ(editor("deleted.json")["pieces"].Count(), 0u);
  const JsonNode dropped = editor("dropped.json");
  EXPECT_EQ(dropped["drawing"].Count(), 0u);
  EXPECT_EQ(dropped["pieces"].Count(), 0u);
  EXPECT_TRUE(files::Exists(folder.File("keys.json"))) << "Ctrl+S saved the square";
}

}  // namespace
}  // namespace quorrel
