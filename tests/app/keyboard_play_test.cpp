// The first level played offscreen by `key` commands alone, as a player without a mouse plays
// it: Return through the home screen, the pack and the level list, then per piece Tab, the
// arrows to its place and Return.
#include <gtest/gtest.h>

#include <string>

#include "framework/encrypt_decrypt.h"
#include "framework/save_file.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "tests/app/board_script.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

class KeyboardPlay : public ::testing::Test {
 protected:
  std::string Run(const std::string& script) {
    const std::string path = folder.File("run.txt");
    EXPECT_TRUE(files::WriteText(path, script));
    const auto [status, errors] =
        testing::RunGame({"--offscreen", "--fixed-dt", "0.05", "--script", path, "--data-dir", data,
                          "--content-dir", testing::SourceDir() + "/content"},
                         folder.File("errors.txt"));
    EXPECT_EQ(status, 0) << errors;
    return errors;
  }
  JsonNode Dump(const std::string& name) {
    Result<JsonNode> parsed = ParseJson(files::ReadText(folder.File(name)).ValueOr(""));
    EXPECT_TRUE(parsed.ok()) << name << ": " << parsed.error();
    return std::move(parsed).ValueOr({});
  }
  // The first key shows the ring on Play; each Return then presses the screen's main control:
  // Play, the first pack card, the first playable level.
  static std::string ToFirstLevel() {
    return "at 0.3 key Return\nat 0.4 dump {home}\nat 0.5 key Return\nat 1.1 key Return\n"
           "at 1.7 key enter\n";
  }
  std::string Lines(std::string text) {
    const std::string mark = "{home}";
    if (const std::size_t at = text.find(mark); at != std::string::npos)
      text.replace(at, mark.size(), folder.File("home.json"));
    return text;
  }

  testing::TempFolder folder;
  std::string data = folder.File("data");
};

TEST_F(KeyboardPlay, KeysAloneSolveTheFirstLevel) {
  Run(Lines(ToFirstLevel()) + Format("at 2.3 dump {0}\n", folder.File("first.json")));
  EXPECT_EQ(Dump("home.json")["focus"].AsText(), "play_button");
  const auto board = testing::ReadBoardDump(files::ReadText(folder.File("first.json")).ValueOr(""));
  ASSERT_TRUE(board.has_value()) << "the keys did not reach a board";
  ASSERT_EQ(board->level, "b1_p1_0");
  ASSERT_FALSE(board->pieces.empty());

  std::string script = Lines(ToFirstLevel());
  double time = 2.3;
  const auto key = [&](const std::string& name) {
    script += Format("at {0} key {1}\n", time, name);
    time += 0.05;
  };
  // Tab lifts the lowest piece still in the tray with its lower-left corner at (0, 0).
  for (const testing::DumpedPiece& piece : board->pieces) {
    key("Tab");
    for (int x = 0; x < static_cast<int>(piece.solution.x); ++x) key("Right");
    for (int y = 0; y < static_cast<int>(piece.solution.y); ++y) key("Up");
    key("Return");
  }
  script += Format("at {0} dump {1}\n", time, folder.File("placed.json"));
  // The celebration, then the completion popup with Next focused.
  script += Format("at {0} dump {1}\n", time + 4, folder.File("popup.json"));
  script += Format("at {0} quit\n", time + 4.1);
  Run(script);

  const auto placed =
      testing::ReadBoardDump(files::ReadText(folder.File("placed.json")).ValueOr(""));
  ASSERT_TRUE(placed.has_value());
  for (const testing::DumpedPiece& piece : placed->pieces) {
    SCOPED_TRACE(piece.index);
    EXPECT_TRUE(piece.onBoard);
    EXPECT_EQ(piece.grid, piece.solution);
  }
  const JsonNode popup = Dump("popup.json");
  bool completeShown = false;
  for (const JsonNode& o : popup["objects"].Elements()) {
    if (o["text"].AsText() == "Level complete!" && o["visible"].AsBool()) completeShown = true;
  }
  EXPECT_TRUE(completeShown) << "the level-complete popup is up";
  EXPECT_EQ(popup["focus"].AsText(), "next_level_button");

  const SaveFileRead save = ReadSaveFile(data + "/save.txt", kDefaultSaveKey);
  ASSERT_EQ(save.status, SaveFileRead::Status::Loaded);
  bool recorded = false;
  for (const JsonNode& entry : save.document["game"]["last_completed"].Elements()) {
    if (entry["pack_id"].AsText() == "b1_p1") recorded = entry["last_completed_level"].AsInt() == 0;
  }
  EXPECT_TRUE(recorded) << "no completion of b1_p1 level 0 in the save";
}

}  // namespace
}  // namespace quorrel
