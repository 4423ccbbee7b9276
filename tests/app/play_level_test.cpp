// A shipped level played offscreen through the game itself, from a dump of the board: every
// piece dragged from the tray to its solution place, and a drop on a taken place refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/encrypt_decrypt.h"
#include "framework/save_file.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "puzzle/level_data.h"
#include "puzzle/placement.h"
#include "tests/app/board_script.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::DragLines;
using testing::DumpedBoard;
using testing::RunGame;

class PlayLevel : public ::testing::Test {
 protected:
  // Runs the game over `script` in this test's data folder; the dump written at `dumpAt` (a
  // file name of the script's) is read back.
  DumpedBoard Play(const std::string& script, const std::string& dumpName) {
    const std::string path = folder.File("run.txt");
    EXPECT_TRUE(files::WriteText(path, script));
    const auto [status, errors] =
        RunGame({"--offscreen", "--fixed-dt", "0.05", "--script", path, "--data-dir", data,
                 "--content-dir", testing::SourceDir() + "/content"},
                folder.File("errors.txt"));
    EXPECT_EQ(status, 0) << errors;
    const auto dump = testing::ReadBoardDump(files::ReadText(folder.File(dumpName)).ValueOr(""));
    EXPECT_TRUE(dump.has_value()) << dumpName << "\n" << errors;
    return dump.value_or(DumpedBoard{});
  }
  // From the home screen to the first level of the first pack, as a player goes there: Play,
  // the pack, level 1. The board is set up by kAtBoard.
  static constexpr double kAtBoard = 2.0;
  static std::string ToFirstLevel() {
    return "at 0.3 click play_button\nat 0.9 click First Cuts\nat 1.5 click 1\n";
  }
  // The board as the game first shows it.
  DumpedBoard FirstLook() {
    return Play(ToFirstLevel() + Format("at {0} dump {1}\n", kAtBoard, folder.File("first.json")),
                "first.json");
  }

  testing::TempFolder folder;
  std::string data = folder.File("data");
};

TEST_F(PlayLevel, EveryPieceToItsSolutionCompletesTheLevelAndTheSaveRecordsIt) {
  const DumpedBoard board = FirstLook();
  EXPECT_EQ(board.screen, "game");
  ASSERT_EQ(board.level, "b1_p1_0");  // a fresh player starts at the first level of the first pack
  ASSERT_FALSE(board.pieces.empty());

  std::string script = ToFirstLevel();
  double time = kAtBoard + 0.1;
  for (const testing::DumpedPiece& piece : board.pieces)
    script += DragLines(board, piece, piece.solution, time);
  script += Format("at {0} dump {1}\n", time, folder.File("placed.json"));
  // The celebration takes a little over three seconds, then the popup offers the next level.
  script += Format("at {0} click next_level_button\n", time + 4);
  script += Format("at {0} dump {1}\n", time + 5.5, folder.File("next.json"));
  script += Format("at {0} quit\n", time + 5.6);
  const DumpedBoard placed = Play(script, "placed.json");
  for (const testing::DumpedPiece& piece : placed.pieces) {
    SCOPED_TRACE(piece.index);
    EXPECT_TRUE(piece.onBoard);
    EXPECT_EQ(piece.grid, piece.solution);
  }
  const auto next = testing::ReadBoardDump(files::ReadText(folder.File("next.json")).ValueOr(""));
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->level, "b1_p1_1");

  const SaveFileRead save = ReadSaveFile(data + "/save.txt", kDefaultSaveKey);
  ASSERT_EQ(save.status, SaveFileRead::Status::Loaded);
  bool recorded = false;
  for (const JsonNode& entry : save.document["game"]["last_completed"].Elements()) {
    if (entry["pack_id"].AsText() == "b1_p1") recorded = entry["last_completed_level"].AsInt() == 0;
  }
  EXPECT_TRUE(recorded) << "no completion of b1_p1 level 0 in the save";
  for (const JsonNode& entry : save.document["game"]["level_save_datas"].Elements()) {
    EXPECT_NE(entry["id"].AsText(), "b1_p1_0") << "the completed level keeps no state";
  }
}

TEST_F(PlayLevel, ADropOnATakenPlaceIsRefused) {
  const DumpedBoard board = FirstLook();
  ASSERT_GE(board.pieces.size(), 2u);
  // A second piece that overlaps the first when both lie at the first's place (pushed inside the
  // board where it is larger), by the game's own rule.
  testing::UseContentFolder(testing::SourceDir() + "/content");
  const JsonNode index =
      ParseJson(resources::ReadText(resources::ContentFolder(), "levels/packs.json").ValueOr(""))
          .ValueOr({});
  const JsonNode& pack = index["packs"][std::size_t{0}];
  LevelData level(
      MakeContentResource(resources::ContentFolder(),
                          pack["folder"].AsText() + "/" + pack["files"][std::size_t{0}].AsText()),
      pack["id"].AsText(), 0);
  const bool playable = level.IsPlayable();
  testing::UseContentFolder("");
  ASSERT_TRUE(playable);
  ASSERT_EQ(level.Id(), board.level);
  const testing::DumpedPiece& first = board.pieces[0];
  const testing::DumpedPiece* second = nullptr;
  Vector2 target;
  for (std::size_t i = 1; i < board.pieces.size() && second == nullptr; ++i) {
    const testing::DumpedPiece& p = board.pieces[i];
    const float size = static_cast<float>(board.gridSize);
    target = {std::min(first.solution.x, size - p.sizeCells.x),
              std::min(first.solution.y, size - p.sizeCells.y)};
    if (placement::PolygonsOverlap(level.PolygonDatas()[i], target, level.PolygonDatas()[0],
                                   first.solution)) {
      second = &p;
    }
  }
  ASSERT_NE(second, nullptr);

  double time = kAtBoard + 0.1;
  std::string script = ToFirstLevel() + DragLines(board, first, first.solution, time);
  script += DragLines(board, *second, target, time);
  script += Format("at {0} dump {1}\n", time, folder.File("after.json"));
  const DumpedBoard after = Play(script, "after.json");
  ASSERT_EQ(after.pieces.size(), board.pieces.size());
  EXPECT_TRUE(after.pieces[0].onBoard);
  EXPECT_EQ(after.pieces[0].grid, first.solution);
  const testing::DumpedPiece& refused = after.pieces[static_cast<std::size_t>(second->index)];
  EXPECT_FALSE(refused.onBoard);
  EXPECT_EQ(refused.slotCenter, second->slotCenter);
}

}  // namespace
}  // namespace quorrel
