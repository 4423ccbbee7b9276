// The game in windows of every shape, played offscreen through the game itself: a window wider
// than tall shows the board and the tray side by side (read from a dump), the level can be solved
// there, and the level list takes the width; a portrait window keeps the board above the tray.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/window_placement.h"
#include "tests/app/board_script.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

// Script times of the dumps. Each must come after the last click that leads to its screen (0.9 for
// the level list, 1.7 for the board), with time left for the screen to change, so moving a click
// later means moving these too.
constexpr double kAtLevelList = 1.5;
constexpr double kAtBoard = 2.4;

// Ends with a newline so that a test can append its own commands.
const std::string kToFirstLevel =
    "at 0.3 click play_button\nat 0.9 click First Cuts\nat 1.7 click 1\n";

// The screen rectangle of the first object of that name (and text, when given) in a dump.
std::optional<Rect> RectOf(const JsonNode& dump, const std::string& name,
                           const std::string& text = "") {
  for (const JsonNode& object : dump["objects"].Elements()) {
    if (object["name"].AsText() != name || (!text.empty() && object["text"].AsText() != text))
      continue;
    // The rectangle is an array of x, y, width and height. A bare 0 is also a null pointer
    // constant, and the same operator takes names, so the index is spelled as std::size_t.
    const JsonNode& r = object["rect"];
    return Rect(r[std::size_t{0}].AsFloat(), r[std::size_t{1}].AsFloat(),
                r[std::size_t{2}].AsFloat(), r[std::size_t{3}].AsFloat());
  }
  return std::nullopt;
}

// Every test has its own scratch folder for scripts, dumps and game data. Files are told apart by
// window size, so two runs at one size within a test share a data folder.
class WideWindow : public ::testing::Test {
 protected:
  // Runs the game at `size` over `script`.
  void Run(const std::string& size, const std::string& script) {
    const std::string path = folder.File("run-" + size + ".txt");
    // A failed ASSERT here returns from Run only, not from the test, so the tests check the dump
    // themselves before using it.
    ASSERT_TRUE(files::WriteText(path, script));
    ASSERT_TRUE(testing::ExitedCleanly(testing::RunGame(
        {"--offscreen", "--size", size, "--fixed-dt", "0.05", "--script", path, "--data-dir",
         folder.File("data-" + size), "--content-dir", testing::SourceDir() + "/content"},
        folder.File("errors.txt"))));
  }
  Result<JsonNode> Read(const std::string& name) {
    // A file that cannot be read is parsed as empty text, which leaves the caller a single Result
    // to check.
    return ParseJson(files::ReadText(folder.File(name)).ValueOr(""));
  }

  testing::TempFolder folder;
};

TEST_F(WideWindow, TheTrayStandsBesideTheBoardOnlyInAWindowWiderThanTall) {
  struct Case {
    const char* size;
    float screenWidth;  // of the reference screen, 1280 high
    bool beside;
  };
  // A wide window scales the width to a height of 1280: 1920x1080 gives about 2275.6 and 1000x900
  // about 1422.2. The square window is the boundary case and must count as not wide.
  for (const Case& c : {Case{"1920x1080", 1280.0f * 1920 / 1080, true},
                        Case{"1000x900", 1280.0f * 1000 / 900, true}, Case{"720x1280", 720, false},
                        Case{"1080x1080", 720, false}, Case{"360x640", 720, false}}) {
    SCOPED_TRACE(c.size);
    const std::string dumpName = std::string("board-") + c.size + ".json";
    // The quit comes 0.1 after the dump, two frames of 0.05, so the dump is taken before the game
    // ends.
    Run(c.size, kToFirstLevel + Format("at {0} dump {1}\nat {2} quit\n", kAtBoard,
                                       folder.File(dumpName), kAtBoard + 0.1));
    const Result<JsonNode> dump = Read(dumpName);
    ASSERT_TRUE(dump.ok()) << dump.error();
    ASSERT_EQ(dump.value()["screen"].AsText(), "game");
    const std::optional<Rect> tray = RectOf(dump.value(), "tray");
    // The same dump is read a second time by the board reader, which gives the board's rectangle
    // and its pieces; the tray is found by its object name.
    const auto board = testing::ReadBoardDump(files::ReadText(folder.File(dumpName)).ValueOr(""));
    ASSERT_TRUE(tray.has_value());
    ASSERT_TRUE(board.has_value());
    const Rect b = board->rect;
    EXPECT_NEAR(b.width, b.height, 0.5f) << "the board is square";
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.xMax(), c.screenWidth + 0.5f) << "on the screen";
    EXPECT_LE(tray->xMax(), c.screenWidth + 0.5f) << "on the screen";
    if (c.beside) {
      EXPECT_GE(tray->x, b.xMax()) << "the tray is right of the board";
      // Together with the next check this asks only that the vertical spans of tray and board
      // overlap, not that they are equally high.
      EXPECT_LT(tray->y, b.yMax());
      EXPECT_GT(tray->yMax(), b.y) << "at the board's height";
      // Both screens are 1280 high, so at the same window the portrait board (720 less the
      // margins) would be smaller.
      EXPECT_GT(b.height, 720 - 2 * 24) << "larger than the board above the tray would be";
    } else {
      // y grows upwards, so the tray is below when its top edge is no higher than the board's
      // bottom edge.
      EXPECT_LE(tray->yMax(), b.y) << "the tray is below the board";
      EXPECT_NEAR(tray->width, b.width, 0.5f);
    }
    // Every piece waits in its slot inside the tray.
    for (const testing::DumpedPiece& piece : board->pieces) {
      EXPECT_TRUE(tray->Contains(piece.slotCenter)) << "piece " << piece.index;
    }
  }
}

// Takes two runs at one size: the first dumps where the pieces and the board are, the second
// replays drags computed from that dump. This works only while both runs lay the level out alike.
TEST_F(WideWindow, ALevelIsSolvedOnTheBoardBesideTheTray) {
  const std::string size = "1920x1080";
  Run(size, kToFirstLevel + Format("at {0} dump {1}\nat {2} quit\n", kAtBoard,
                                   folder.File("first.json"), kAtBoard + 0.1));
  const auto board = testing::ReadBoardDump(files::ReadText(folder.File("first.json")).ValueOr(""));
  ASSERT_TRUE(board.has_value());
  ASSERT_FALSE(board->pieces.empty());
  std::string script = kToFirstLevel;
  // The clock for the drags starts at 2.5, well after the click at 1.7 that opens the level.
  double time = kAtBoard + 0.1;
  for (const testing::DumpedPiece& piece : board->pieces)
    script += testing::DragLines(*board, piece, piece.solution, time);
  script += Format("at {0} dump {1}\nat {2} quit\n", time, folder.File("placed.json"), time + 0.1);
  // Both runs use the data folder named after the size. Removing it makes the second run a first
  // start like the one measured, with nothing kept from that run.
  std::filesystem::remove_all(folder.File("data-" + size));
  Run(size, script);
  const auto placed =
      testing::ReadBoardDump(files::ReadText(folder.File("placed.json")).ValueOr(""));
  ASSERT_TRUE(placed.has_value());
  // Since the first dump was checked to have pieces, equal counts also ensure that the loop below
  // checks at least one.
  ASSERT_EQ(placed->pieces.size(), board->pieces.size());
  for (const testing::DumpedPiece& piece : placed->pieces) {
    SCOPED_TRACE(piece.index);
    EXPECT_TRUE(piece.onBoard);
    EXPECT_EQ(piece.grid, piece.solution);
  }
}

// The smallest window the window manager allows, portrait and wide: on every screen and in a
// popup, each control a player can press lies wholly on the screen.
TEST_F(WideWindow, AtTheSmallestWindowEveryControlIsOnTheScreen) {
  struct Case {
    std::string size;
    float screenWidth;
  };
  // The second case is one pixel wider than tall, the narrowest window that counts as wide. Its
  // width is multiplied by the float 1280 before dividing; (height + 1) / height in integers would
  // be cut down to 1.
  const Case cases[] = {
      {Format("{0}x{1}", kMinimumWindowWidth, kMinimumWindowHeight), 720},
      {Format("{0}x{1}", kMinimumWindowHeight + 1, kMinimumWindowHeight),
       1280.0f * (kMinimumWindowHeight + 1) / kMinimumWindowHeight},
  };
  // These names must match the ones given to dump() in the script below, since they form the file
  // names read back.
  const char* const stops[] = {"home", "settings", "bundles", "levels", "game"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The size is part of the file name because both cases write into the same folder.
    const auto dump = [&](const char* stop, double at) {
      return Format("at {0} dump {1}\n", at, folder.File(c.size + "-" + stop + ".json"));
    };
    // One run visits all five stops. Each dump waits at least 0.6 after the click that opens its
    // screen, and the settings are closed again before play_button is clicked.
    Run(c.size, dump("home", 0.3) + "at 0.4 click settings_button\n" + dump("settings", 1.0) +
                    "at 1.1 click ok_button\nat 1.6 click play_button\n" + dump("bundles", 2.4) +
                    "at 2.5 click First Cuts\n" + dump("levels", 3.6) + "at 3.7 click 1\n" +
                    dump("game", 4.8) + "at 4.9 quit\n");
    for (const char* stop : stops) {
      SCOPED_TRACE(stop);
      const Result<JsonNode> parsed = Read(c.size + "-" + stop + ".json");
      ASSERT_TRUE(parsed.ok());
      // Counts what was checked, so that a dump with no controls fails instead of passing with an
      // empty loop.
      int controls = 0;
      for (const JsonNode& object : parsed.value()["objects"].Elements()) {
        if (!object["interactable"].AsBool() || !object["visible"].AsBool()) continue;
        ++controls;
        const JsonNode& r = object["rect"];
        const Rect rect(r[std::size_t{0}].AsFloat(), r[std::size_t{1}].AsFloat(),
                        r[std::size_t{2}].AsFloat(), r[std::size_t{3}].AsFloat());
        SCOPED_TRACE(object["name"].AsText() + " " + object["text"].AsText());
        // Half a unit of slack on each side allows for rounding in the layout.
        EXPECT_GE(rect.x, -0.5f);
        EXPECT_GE(rect.y, -0.5f);
        EXPECT_LE(rect.xMax(), c.screenWidth + 0.5f);
        EXPECT_LE(rect.yMax(), 1280.5f);
      }
      EXPECT_GT(controls, 0);
    }
  }
}

TEST_F(WideWindow, TheLevelListTakesTheWidth) {
  struct Case {
    const char* size;
    bool oneRow;  // levels 1 and 6 share the first row
  };
  for (const Case& c : {Case{"1920x1080", true}, Case{"720x1280", false}}) {
    SCOPED_TRACE(c.size);
    const std::string dumpName = std::string("levels-") + c.size + ".json";
    // Stops at the level list: unlike kToFirstLevel, it does not click a level.
    Run(c.size, Format("at 0.3 click play_button\nat 0.9 click First Cuts\nat {0} dump {1}\n"
                       "at {2} quit\n",
                       kAtLevelList, folder.File(dumpName), kAtLevelList + 0.1));
    const Result<JsonNode> dump = Read(dumpName);
    ASSERT_TRUE(dump.ok()) << dump.error();
    ASSERT_EQ(dump.value()["screen"].AsText(), "pack_levels");
    // The labels share one object name, so the text picks the level.
    const std::optional<Rect> first = RectOf(dump.value(), "number", "1");
    const std::optional<Rect> sixth = RectOf(dump.value(), "number", "6");
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(sixth.has_value());
    if (c.oneRow) {
      EXPECT_FLOAT_EQ(sixth->y, first->y);
      EXPECT_GT(sixth->x, first->x);
    } else {
      // A smaller y is lower on the screen, so in portrait a row holds at most five levels.
      EXPECT_LT(sixth->y, first->y) << "on a row below";
    }
  }
}

}  // namespace
}  // namespace quorrel
