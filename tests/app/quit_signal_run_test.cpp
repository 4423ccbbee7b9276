// The real executable asked to stop by the system while a level is in progress, or losing its
// display: it leaves through its normal way out, so the save holds what the player did and the
// next start shows it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "framework/encrypt_decrypt.h"
#include "framework/save_file.h"
#include "platform/files.h"
#include "platform/format.h"
#include "tests/app/board_script.h"
#include "tests/app/run_game.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::DumpedBoard;
using testing::DumpedPiece;

// Generous: a loaded CI machine may start the game slowly or sync its disk slowly. Nothing is
// measured against them; they only stop a game that would otherwise never end.
constexpr std::chrono::seconds kStartLimit{90};
constexpr std::chrono::seconds kExitLimit{60};

// From the home screen to the first level of the first pack, as a player goes there.
const char* const kToFirstLevel =
    "at 0.3 click play_button\nat 0.9 click First Cuts\nat 1.5 click 1\n";
constexpr double kAtBoard = 2.0;

class QuitSignalRun : public ::testing::Test {
 protected:
  std::vector<std::string> Args(const std::string& script, const std::string& data) const {
    return {"--offscreen",
            "--size",
            "360x640",
            "--fixed-dt",
            "0.05",
            "--script",
            script,
            "--data-dir",
            data,
            "--content-dir",
            testing::SourceDir() + "/content"};
  }

  // Runs the game over `script` and the data folder `data` to its end; the board of the dump
  // `dumpName` the script writes.
  DumpedBoard Look(const std::string& script, const std::string& data,
                   const std::string& dumpName) {
    const std::string path = folder.File(dumpName + ".txt");
    EXPECT_TRUE(files::WriteText(path, script));
    const auto [status, errors] =
        testing::RunGame(Args(path, data), folder.File(dumpName + ".err"));
    EXPECT_EQ(status, 0) << errors;
    const auto board = testing::ReadBoardDump(files::ReadText(folder.File(dumpName)).ValueOr(""));
    EXPECT_TRUE(board.has_value()) << dumpName << "\n" << errors;
    return board.value_or(DumpedBoard{});
  }

  // A script line that dumps the screen into `dumpName` at `at` seconds.
  std::string DumpLine(double at, const std::string& dumpName) const {
    return Format("at {0} dump {1}\n", at, folder.File(dumpName));
  }

  // How many placements the save in `data` holds for `level` (0 also when it holds no state).
  static std::size_t PlacedInSave(const std::string& data, const std::string& level) {
    const SaveFileRead save = ReadSaveFile(data + "/save.txt", kDefaultSaveKey);
    for (const JsonNode& entry : save.document["game"]["level_save_datas"].Elements()) {
      if (entry["id"].AsText() == level) return entry["data"]["placed_positions"].Count();
    }
    return 0;
  }

  testing::TempFolder folder;
};

TEST_F(QuitSignalRun, AStopSignalMidLevelSavesThePlacementForTheNextStart) {
  // Where the pieces lie, from a look at the level on a folder of its own.
  const DumpedBoard board = Look(std::string(kToFirstLevel) + DumpLine(kAtBoard, "first.json") +
                                     Format("at {0} quit\n", kAtBoard),
                                 folder.File("look"), "first.json");
  ASSERT_EQ(board.screen, "game");
  // One piece placed of several: the level stays in progress, so its state is what the save
  // keeps.
  ASSERT_GE(board.pieces.size(), 2u);
  const DumpedPiece& piece = board.pieces[0];
  ASSERT_FALSE(piece.onBoard);

  const struct {
    const char* name;
    int signal;
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = folder.File(std::string("data-") + c.name);
    const std::string placedDump = std::string("placed-") + c.name + ".json";
    double time = kAtBoard + 0.1;
    std::string script =
        std::string(kToFirstLevel) + testing::DragLines(board, piece, piece.solution, time);
    // A second piece lifted and held over its own free place when the signal comes: the player
    // never let it go, so it is not saved as placed.
    const DumpedPiece& held = board.pieces[1];
    const Vector2 over = testing::ReleasePoint(board, held, held.solution);
    script += Format("at {0} down {1} {2}\nat {3} move {4} {5}\nat {6} move {7} {8}\n", time,
                     held.slotCenter.x, held.slotCenter.y, time + 0.1, held.slotCenter.x,
                     held.slotCenter.y + 40, time + 0.2, over.x, over.y);
    time += 0.3;
    script += DumpLine(time, placedDump);
    // Far beyond any wait of this test: the game runs until it is signalled.
    script += "at 1000000 quit\n";
    const std::string scriptPath = folder.File(std::string("run-") + c.name + ".txt");
    ASSERT_TRUE(files::WriteText(scriptPath, script));
    const std::string errorFile = folder.File(std::string("run-") + c.name + ".err");

    testing::StartedGame game(Args(scriptPath, data), errorFile);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(testing::WaitForFile(folder.File(placedDump), game, kStartLimit))
        << "no dump after the placement\n"
        << files::ReadText(errorFile).ValueOr("");
    const auto placed =
        testing::ReadBoardDump(files::ReadText(folder.File(placedDump)).ValueOr(""));
    ASSERT_TRUE(placed.has_value());
    ASSERT_EQ(placed->pieces.size(), board.pieces.size());
    ASSERT_TRUE(placed->pieces[0].onBoard) << "the drag did not place the piece";
    ASSERT_FALSE(placed->pieces[1].onBoard);
    ASSERT_NE(placed->pieces[1].center, held.slotCenter) << "the second piece is not held";
    // The level's start saved it with nothing placed: the placement below is the signal's way
    // out's own.
    EXPECT_EQ(PlacedInSave(data, board.level), 0u);

    ASSERT_EQ(::kill(game.pid(), c.signal), 0);
    const std::optional<testing::GameExit> exit = game.WaitForExit(kExitLimit);
    const std::string errors = files::ReadText(errorFile).ValueOr("");
    ASSERT_TRUE(exit.has_value()) << "still running " << kExitLimit.count()
                                  << " s after the signal\n"
                                  << errors;
    EXPECT_TRUE(exit->exited) << "ended by signal " << exit->signal << "\n" << errors;
    EXPECT_EQ(exit->status, 0) << errors;

    // The whole save, read as the game reads it, with the piece where it was dropped.
    const SaveFileRead save = ReadSaveFile(data + "/save.txt", kDefaultSaveKey);
    ASSERT_EQ(save.status, SaveFileRead::Status::Loaded) << errors;
    for (const char* section : {"game", "currency_manager", "sound_manager"}) {
      EXPECT_TRUE(save.document.HasMember(section)) << section;
    }
    const JsonNode* state = nullptr;
    for (const JsonNode& entry : save.document["game"]["level_save_datas"].Elements()) {
      if (entry["id"].AsText() == board.level) state = &entry["data"];
    }
    ASSERT_NE(state, nullptr) << "no state of " << board.level << " in the save";
    ASSERT_EQ((*state)["placed_positions"].Count(), 1u);
    const JsonNode& position = (*state)["placed_positions"][std::size_t{0}];
    EXPECT_EQ(position["index"].AsInt(), piece.index);
    EXPECT_EQ(position["x"].AsFloat(), piece.solution.x);
    EXPECT_EQ(position["y"].AsFloat(), piece.solution.y);

    // The next start on the same folder shows the piece on the board.
    const std::string againDump = std::string("again-") + c.name + ".json";
    const DumpedBoard again = Look(std::string(kToFirstLevel) + DumpLine(kAtBoard, againDump) +
                                       Format("at {0} quit\n", kAtBoard),
                                   data, againDump);
    ASSERT_EQ(again.level, board.level);
    ASSERT_EQ(again.pieces.size(), board.pieces.size());
    EXPECT_TRUE(again.pieces[0].onBoard);
    EXPECT_EQ(again.pieces[0].grid, piece.solution);
    for (std::size_t i = 1; i < again.pieces.size(); ++i) {
      EXPECT_FALSE(again.pieces[i].onBoard) << "piece " << i;
    }
  }
}

// A game killed outright (SIGKILL: no signal handler, no unload) just after a level is solved
// keeps the completion: it was written when it was given, not at a pause or quit that never came.
TEST_F(QuitSignalRun, AKillRightAfterACompletionKeepsIt) {
  const DumpedBoard board = Look(std::string(kToFirstLevel) + DumpLine(kAtBoard, "level.json") +
                                     Format("at {0} quit\n", kAtBoard),
                                 folder.File("look"), "level.json");
  ASSERT_EQ(board.screen, "game");
  const std::string data = folder.File("data-kill");
  double time = kAtBoard + 0.1;
  std::string script = kToFirstLevel;
  for (const DumpedPiece& piece : board.pieces) {
    script += testing::DragLines(board, piece, piece.solution, time);
  }
  // The completion popup opens 3.2 s after the last piece lands; just after it, the kill.
  script += DumpLine(time + 3.4, "solved.json");
  script += "at 1000000 quit\n";
  const std::string scriptPath = folder.File("run-kill.txt");
  ASSERT_TRUE(files::WriteText(scriptPath, script));
  const std::string errorFile = folder.File("run-kill.err");

  testing::StartedGame game(Args(scriptPath, data), errorFile);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(testing::WaitForFile(folder.File("solved.json"), game, kStartLimit))
      << files::ReadText(errorFile).ValueOr("");
  ASSERT_EQ(::kill(game.pid(), SIGKILL), 0);
  const std::optional<testing::GameExit> exit = game.WaitForExit(kExitLimit);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->signal, SIGKILL);

  const SaveFileRead save = ReadSaveFile(data + "/save.txt", kDefaultSaveKey);
  ASSERT_EQ(save.status, SaveFileRead::Status::Loaded);
  EXPECT_EQ(save.document["currency_manager"]["amounts"]["stars"].AsInt(), 1);
  bool completed = false;
  for (const JsonNode& entry : save.document["game"]["last_completed"].Elements()) {
    if (entry["pack_id"].AsText() == "b1_p1" && entry["last_completed_level"].AsInt() == 0)
      completed = true;
  }
  EXPECT_TRUE(completed) << "the first level is not recorded as completed";
  EXPECT_EQ(PlacedInSave(data, board.level), 0u) << "the solved level's state stays behind";
}

// An X server of this test's own (Xvfb), stopped with the test if it is still running.
class OwnXServer {
 public:
  OwnXServer() {
    // Xvfb picks a free display itself and writes its number on the pipe once it listens.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    std::vector<std::string> args = {"Xvfb", "-displayfd",  "3",         "-screen",
                                     "0",    "800x1400x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string number;
    pollfd wait{pipeEnds[0], POLLIN, 0};
    while (pid_ > 0 && ::poll(&wait, 1, 15'000) == 1) {
      char c = 0;
      if (::read(pipeEnds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(pipeEnds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnXServer() { Kill(); }
  bool ready() const { return pid_ > 0 && !display_.empty(); }
  const std::string& display() const { return display_; }
  // Gone at once, as a crashed or disconnected display is.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::string display_;
  pid_t pid_ = -1;
};

// The display the game's window lies on goes away mid-level (the X server ends): Xlib would end
// the game with status 1 and nothing saved; it saves as a closed window does and ends with 0.
TEST_F(QuitSignalRun, ALostDisplayMidLevelSavesThePlacement) {
  const DumpedBoard board = Look(std::string(kToFirstLevel) + DumpLine(kAtBoard, "lost.json") +
                                     Format("at {0} quit\n", kAtBoard),
                                 folder.File("look"), "lost.json");
  ASSERT_EQ(board.screen, "game");
  ASSERT_GE(board.pieces.size(), 2u);
  const DumpedPiece& piece = board.pieces[0];

  OwnXServer x;
  ASSERT_TRUE(x.ready()) << "Xvfb (package xvfb) did not start";
  const std::string data = folder.File("data-lost");
  double time = kAtBoard + 0.1;
  std::string script =
      std::string(kToFirstLevel) + testing::DragLines(board, piece, piece.solution, time);
  script += DumpLine(time + 0.2, "placed-lost.json");
  script += "at 1000000 quit\n";
  const std::string scriptPath = folder.File("run-lost.txt");
  ASSERT_TRUE(files::WriteText(scriptPath, script));
  const std::string errorFile = folder.File("run-lost.err");
  // A window on the test's own display, as a player's game has.
  std::vector<std::string> args = Args(scriptPath, data);
  args.erase(args.begin());  // not --offscreen
  ::setenv("DISPLAY", x.display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  testing::StartedGame game(args, errorFile);
  ::unsetenv("DISPLAY");
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(testing::WaitForFile(folder.File("placed-lost.json"), game, kStartLimit))
      << files::ReadText(errorFile).ValueOr("");
  const auto placed =
      testing::ReadBoardDump(files::ReadText(folder.File("placed-lost.json")).ValueOr(""));
  ASSERT_TRUE(placed.has_value());
  ASSERT_TRUE(placed->pieces[0].onBoard) << "the drag did not place the piece";
  EXPECT_EQ(PlacedInSave(data, board.level), 0u);

  x.Kill();
  const std::optional<testing::GameExit> exit = game.WaitForExit(kExitLimit);
  const std::string errors = files::ReadText(errorFile).ValueOr("");
  ASSERT_TRUE(exit.has_value()) << "still running after the display went\n" << errors;
  EXPECT_TRUE(exit->exited) << "ended by signal " << exit->signal << "\n" << errors;
  EXPECT_EQ(exit->status, 0) << errors;
  EXPECT_NE(errors.find("The connection to the display is lost"), std::string::npos) << errors;
  EXPECT_EQ(PlacedInSave(data, board.level), 1u) << errors;
}

}  // namespace
}  // namespace quorrel
