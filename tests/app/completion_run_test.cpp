// A level completed offscreen through the game itself, with a coin reward at every first-time
// completion (a copy of the shipped content whose game.json says so): the celebration, the
// popup, the coins flying to the counter, the double-reward panel, declining it and going on.
#include <gtest/gtest.h>

#include <filesystem>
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

using testing::DragLines;
using testing::DumpedBoard;

struct DumpedObject {
  bool found = false;
  bool visible = false;
  bool interactable = false;
  std::string text;
};

// The first object of that name in a dump (`visibleOnly`: the first visible one).
DumpedObject Find(const JsonNode& dump, const std::string& name, bool visibleOnly = false) {
  for (const JsonNode& o : dump["objects"].Elements()) {
    if (o["name"].AsText() != name || (visibleOnly && !o["visible"].AsBool())) continue;
    return {true, o["visible"].AsBool(), o["interactable"].AsBool(), o["text"].AsText()};
  }
  return {};
}

// The coin counter's text: the amount in the top bar's coins pill.
std::string CoinCounter(const JsonNode& dump) {
  bool inPill = false;
  for (const JsonNode& o : dump["objects"].Elements()) {
    if (o["name"].AsText() == "coins_pill") inPill = true;
    if (inPill && o["name"].AsText() == "amount") return o["text"].AsText();
  }
  return "<no coin counter>";
}

class CompletionRun : public ::testing::Test {
 protected:
  CompletionRun() {
    namespace fs = std::filesystem;
    fs::copy(testing::SourceDir() + "/content", content, fs::copy_options::recursive);
    const std::string path = content + "/game.json";
    std::string text = files::ReadText(path).ValueOr("");
    const std::string from = "\"num_levels_for_reward\": 10";
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, from.size(), "\"num_levels_for_reward\": 1");
    EXPECT_TRUE(files::WriteText(path, text));
  }
  testing::GameRun Run(const std::string& script) {
    const std::string path = folder.File("run.txt");
    EXPECT_TRUE(files::WriteText(path, script));
    return testing::RunGame({"--offscreen", "--fixed-dt", "0.1", "--script", path, "--data-dir",
                             data, "--content-dir", content},
                            folder.File("errors.txt"));
  }
  // The script that goes to the first level and solves it, from a dump of the board; `solved`
  // is the time of the last release. Empty when the board could not be read.
  std::string SolveScript(double* solved) {
    const std::string toLevel =
        "at 0.3 click play_button\nat 0.9 click First Cuts\nat 1.5 click 1\n";
    const testing::GameRun run =
        Run(toLevel + Format("at 2 dump {0}\n", folder.File("board.json")));
    EXPECT_EQ(run.status, 0) << run.errors;
    const auto board =
        testing::ReadBoardDump(files::ReadText(folder.File("board.json")).ValueOr(""));
    if (!board.has_value()) return "";
    std::string script = toLevel;
    double time = 2.1;
    for (const testing::DumpedPiece& piece : board->pieces) {
      script += DragLines(*board, piece, piece.solution, time);
    }
    *solved = time - 0.1;
    return script;
  }
  JsonNode Dump(const std::string& name) {
    Result<JsonNode> parsed = ParseJson(files::ReadText(folder.File(name)).ValueOr(""));
    EXPECT_TRUE(parsed.ok()) << name << ": " << parsed.error();
    return std::move(parsed).ValueOr({});
  }

  testing::TempFolder folder;
  std::string content = folder.File("content");
  std::string data = folder.File("data");
};

TEST_F(CompletionRun, TheCelebrationPlaysAndThePopupLeadsOn) {
  double solved = 0;
  std::string script = SolveScript(&solved);
  ASSERT_FALSE(script.empty());
  const auto dumpAt = [&](double after, const char* name) {
    script += Format("at {0} dump {1}\n", solved + after, folder.File(name));
  };
  dumpAt(4.6, "star.json");      // the star has landed, the coins not yet flown
  dumpAt(7.6, "panel.json");     // the double-reward panel, the coins on their way
  dumpAt(10.8, "decline.json");  // the decline button, every coin landed
  script += Format("at {0} click no_thanks_button\n", solved + 10.9);
  script += Format("at {0} click next_level_button\n", solved + 11.1);
  script += Format("at {0} dump {1}\n", solved + 13.0, folder.File("next.json"));
  script += Format("at {0} quit\n", solved + 13.1);
  const testing::GameRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.errors;

  const JsonNode star = Dump("star.json");
  EXPECT_TRUE(Find(star, "reward_caption", true).found) << "the completion popup is up";
  EXPECT_EQ(Find(star, "title", true).text, "Level complete!");
  EXPECT_EQ(Find(star, "reward_progress").text, "1 / 1");
  EXPECT_TRUE(Find(star, "reward_coin").visible);
  EXPECT_FALSE(Find(star, "next_level_button").interactable) << "no input until the coins land";
  EXPECT_EQ(Find(star, "amount", true).text, "1") << "the star counter";

  const JsonNode panel = Dump("panel.json");
  EXPECT_TRUE(Find(panel, "double_reward_panel").visible);
  EXPECT_FALSE(Find(panel, "no_thanks_button").visible);
  EXPECT_FALSE(Find(panel, "reward_coin").visible) << "the reward coin flew off";

  const JsonNode decline = Dump("decline.json");
  EXPECT_TRUE(Find(decline, "no_thanks_button").visible);
  EXPECT_TRUE(Find(decline, "no_thanks_button").interactable);
  EXPECT_EQ(CoinCounter(decline), "100") << "every coin landed";

  const auto next = testing::ReadBoardDump(files::ReadText(folder.File("next.json")).ValueOr(""));
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->level, "b1_p1_1");

  const SaveFileRead save = ReadSaveFile(data + "/save.txt", kDefaultSaveKey);
  ASSERT_EQ(save.status, SaveFileRead::Status::Loaded);
  EXPECT_EQ(save.document["currency_manager"]["amounts"]["coins"].AsInt(), 100);
  EXPECT_EQ(save.document["currency_manager"]["amounts"]["stars"].AsInt(), 1);
}

// The double-reward panel's ad through the game's ad manager (the house network): watched to
// its end and closed, it gives the coins once more, announced, and flown to the counter.
TEST_F(CompletionRun, TheDoubleRewardAdGivesTheCoinsOnceMore) {
  double solved = 0;
  std::string script = SolveScript(&solved);
  ASSERT_FALSE(script.empty());
  const auto at = [&](double after, const std::string& line) {
    script += Format("at {0} {1}\n", solved + after, line);
  };
  at(10.6, "click double_reward_button");
  // The house network's rewarded ad pays after 5 s of real time, then may be closed.
  at(16.4, "click ad_close_button");
  at(17.2, "dump " + folder.File("granted.json"));
  at(17.3, "click collect_button");
  at(20.0, "dump " + folder.File("after.json"));
  at(20.1, "quit");
  const testing::GameRun run = Run(script);
  ASSERT_EQ(run.status, 0) << run.errors;

  const JsonNode granted = Dump("granted.json");
  EXPECT_EQ(CoinCounter(granted), "100") << "the counter waits for the coins";
  bool announced = false;
  for (const JsonNode& o : granted["objects"].Elements()) {
    if (o["visible"].AsBool() && o["text"].AsText() == "x 100") announced = true;
  }
  EXPECT_TRUE(announced) << "the reward-granted popup says x 100";
  EXPECT_EQ(CoinCounter(Dump("after.json")), "200");
  const SaveFileRead save = ReadSaveFile(data + "/save.txt", kDefaultSaveKey);
  ASSERT_EQ(save.status, SaveFileRead::Status::Loaded);
  EXPECT_EQ(save.document["currency_manager"]["amounts"]["coins"].AsInt(), 200);
}

}  // namespace
}  // namespace quorrel
