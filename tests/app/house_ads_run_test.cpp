// The house network in the real executable, offscreen: what the player sees of it.

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "tests/app/board_script.h"
#include "tests/app/run_game.h"
#include "tests/common/picture.h"
#include "tests/common/temp_folder.h"

namespace quorrel {
namespace {

using testing::Near;
using testing::Picture;

// A reference-screen point (origin lower-left) at half size: 360 × 640 pixels, y downward.
Color32 At(const Picture& shot, float x, float y) {
  return shot.At(static_cast<int>(x / 2), static_cast<int>((1280 - y) / 2));
}

TEST(HouseAdsRun, TheBannerShowsAtTheBottomOnceLoaded) {
  testing::TempFolder folder;
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(
      script, "at 0.1 screenshot " + folder.File("before.png") + "\nat 1.5 quit\n"));
  const auto [status, errors] =
      testing::RunGame({"--offscreen", "--size", "360x640", "--fixed-dt", "0.05", "--script",
                        script, "--screenshot", folder.File("after.png"), "--data-dir",
                        folder.File("data"), "--content-dir", testing::SourceDir() + "/content"},
                       folder.File("errors.txt"));
  ASSERT_EQ(status, 0) << errors;
  const Color32 primary{0x6C, 0x8C, 0xFF, 255};
  const Color32 surface{0x24, 0x2A, 0x3D, 255};
  const Picture before = Picture::Load(folder.File("before.png"));
  EXPECT_FALSE(Near(At(before, 640, 50), primary, 12)) << "no banner while it loads";
  const Picture after = Picture::Load(folder.File("after.png"));
  EXPECT_TRUE(Near(At(after, 600, 50), primary, 12)) << "the banner's button, bottom right";
  EXPECT_TRUE(Near(At(after, 460, 20), surface, 6)) << "the strip, along the bottom edge";
  EXPECT_TRUE(Near(At(after, 460, 99), Color32{0x3A, 0x42, 0x60, 255}, 6))
      << "its top edge, 100 units up";
}

bool Lists(const std::string& dumpText, const std::string& name) {
  const JsonNode dump = ParseJson(dumpText).ValueOr({});
  for (const JsonNode& object : dump["objects"].Elements()) {
    if (object["name"].AsText() == name && object["visible"].AsBool()) return true;
  }
  return false;
}

// The banner on the second bundle promotes the pack "Shards", whose card is on that screen too:
// `click Shards` presses the pack card (a locked pack: the not-enough-stars notice), never the
// banner, which a script reaches by its object name.
TEST(HouseAdsRun, AClickByLabelPressesThePackCardNotTheBannerPromotingIt) {
  testing::TempFolder folder;
  const std::string script = folder.File("run.txt");
  ASSERT_TRUE(files::WriteText(
      script, Format("at 0.4 click play_button\nat 1.0 click bundle_right_button\n"
                     "at 2.0 dump {0}\nat 2.1 click Shards\nat 2.8 dump {1}\nat 2.9 quit\n",
                     folder.File("bundle.json"), folder.File("after.json"))));
  const auto [status, errors] = testing::RunGame(
      {"--offscreen", "--size", "360x640", "--fixed-dt", "0.05", "--script", script, "--data-dir",
       folder.File("data"), "--content-dir", testing::SourceDir() + "/content"},
      folder.File("errors.txt"));
  ASSERT_EQ(status, 0) << errors;
  const JsonNode bundle =
      ParseJson(files::ReadText(folder.File("bundle.json")).ValueOr("")).ValueOr({});
  bool bannerSaysShards = false;
  for (const JsonNode& object : bundle["objects"].Elements()) {
    bannerSaysShards |=
        object["name"].AsText() == "ad_title" && object["text"].AsText() == "Shards";
  }
  ASSERT_TRUE(bannerSaysShards) << "the banner promotes the pack shown above it";
  const JsonNode after =
      ParseJson(files::ReadText(folder.File("after.json")).ValueOr("")).ValueOr({});
  bool notice = false;
  for (const JsonNode& object : after["objects"].Elements()) {
    notice |= object["name"].AsText() == "title" && object["text"].AsText() == "Not enough stars" &&
              object["visible"].AsBool();
  }
  EXPECT_TRUE(notice) << "the pack card was pressed: the locked pack's notice is up";
}

// A player with six "next_level" actions counted already, whose next Next brings an interstitial.
class SeventhNextLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(files::CreateFolders(data));
    ASSERT_TRUE(files::WriteText(data + "/prefs.json", R"({"AdShowCounter": 7})"));
  }

  void run(const std::string& script) {
    EXPECT_TRUE(files::WriteText(folder.File("run.txt"), script));
    const auto [status, errors] =
        testing::RunGame({"--offscreen", "--size", "360x640", "--fixed-dt", "0.05", "--script",
                          folder.File("run.txt"), "--data-dir", data, "--content-dir",
                          testing::SourceDir() + "/content"},
                         folder.File("errors.txt"));
    EXPECT_EQ(status, 0) << errors;
  }

  // The script lines that open the first level and place every piece at its solution; `time` is
  // the time after the last release.
  void SolveFirstLevel(std::string& script, double& time) {
    const std::string toLevel =
        "at 0.3 click play_button\nat 0.9 click First Cuts\nat 1.5 click 1\n";
    run(toLevel + "at 2 dump " + folder.File("first.json") + "\n");
    const auto board =
        testing::ReadBoardDump(files::ReadText(folder.File("first.json")).ValueOr(""));
    ASSERT_TRUE(board.has_value());
    script = toLevel;
    time = 2.1;
    for (const testing::DumpedPiece& piece : board->pieces)
      script += testing::DragLines(*board, piece, piece.solution, time);
  }

  testing::TempFolder folder;
  const std::string data = folder.File("data");
};

// The seventh "next_level" of a player (six already counted in the preferences) shows a house
// interstitial over the game; game time stands still behind it (the level-complete popup's
// closing fade waits), and its close button lets the game go on.
TEST_F(SeventhNextLevel, ShowsAnInterstitialThatClosesWithItsButton) {
  std::string script;
  double time = 0;
  ASSERT_NO_FATAL_FAILURE(SolveFirstLevel(script, time));
  const double next = time + 4;  // after the celebration, the popup offers the next level
  script += Format("at {0} click next_level_button\n", next);
  script += Format("at {0} screenshot {1}\n", next + 1.5, folder.File("ad.png"));
  script += Format("at {0} dump {1}\n", next + 1.5, folder.File("ad.json"));
  script += Format("at {0} dump {1}\n", next + 3, folder.File("later.json"));
  script += Format("at {0} dump {1}\n", next + 3.6, folder.File("closable.json"));
  script += Format("at {0} click ad_close_button\n", next + 3.7);
  script += Format("at {0} dump {1}\n", next + 5, folder.File("after.json"));
  script += Format("at {0} screenshot {1}\n", next + 5, folder.File("after.png"));
  script += Format("at {0} quit\n", next + 5.1);
  run(script);

  const std::string ad = files::ReadText(folder.File("ad.json")).ValueOr("");
  EXPECT_TRUE(Lists(ad, "ad_card")) << "the interstitial is up";
  EXPECT_FALSE(Lists(ad, "ad_close_button")) << "its close button waits a few seconds";
  EXPECT_TRUE(Lists(ad, "next_level_button"))
      << "behind it, the popup (its Next button) is still there: its closing fade stands still";
  const std::string later = files::ReadText(folder.File("later.json")).ValueOr("");
  EXPECT_TRUE(Lists(later, "next_level_button")) << "still, 1.5 s later";
  EXPECT_TRUE(Lists(files::ReadText(folder.File("closable.json")).ValueOr(""), "ad_close_button"));
  const std::string after = files::ReadText(folder.File("after.json")).ValueOr("");
  EXPECT_FALSE(Lists(after, "ad_card")) << "closed";
  EXPECT_FALSE(Lists(after, "next_level_button")) << "game time runs again: the popup has gone";
  const auto nextBoard = testing::ReadBoardDump(after);
  ASSERT_TRUE(nextBoard.has_value());
  EXPECT_EQ(nextBoard->level, "b1_p1_1");

  const Color32 backdrop{0x16, 0x1A, 0x26, 255};
  const Picture shot = Picture::Load(folder.File("ad.png"));
  EXPECT_TRUE(Near(At(shot, 20, 640), backdrop, 4)) << "full screen: the backdrop covers the game";
  EXPECT_TRUE(Near(At(shot, 360, 250), Color32{0x6C, 0x8C, 0xFF, 255}, 12))
      << "the creative's button";
  const JsonNode prefs = ParseJson(files::ReadText(data + "/prefs.json").ValueOr("")).ValueOr({});
  EXPECT_EQ(prefs["AdShowCounter"].AsInt(), 1);
  EXPECT_EQ(prefs["AdShowGapCounter"].AsInt(), 1);
}

std::string ScreenOf(const std::string& dumpText) {
  return ParseJson(dumpText).ValueOr({})["screen"].AsText();
}

// The back key while an interstitial is up belongs to the ad: before its close button shows it
// does nothing at all, afterwards it closes the ad like the button. The game behind (the
// level-complete popup, the game screen) never sees either press.
TEST_F(SeventhNextLevel, TheBackKeyDuringTheInterstitialClosesOnlyTheAdAndOnlyOnceItMayClose) {
  std::string script;
  double time = 0;
  ASSERT_NO_FATAL_FAILURE(SolveFirstLevel(script, time));
  const double next = time + 4;
  script += Format("at {0} click next_level_button\n", next);
  script += Format("at {0} key escape\n", next + 1);  // the close button is not there yet
  script += Format("at {0} dump {1}\n", next + 1.5, folder.File("early.json"));
  script += Format("at {0} key escape\n", next + 3.7);  // now it is
  script += Format("at {0} dump {1}\n", next + 5, folder.File("after.json"));
  script += Format("at {0} quit\n", next + 5.1);
  run(script);

  const std::string early = files::ReadText(folder.File("early.json")).ValueOr("");
  EXPECT_TRUE(Lists(early, "ad_card")) << "an early back key leaves the ad up";
  EXPECT_TRUE(Lists(early, "next_level_button")) << "and the popup behind it";
  EXPECT_EQ(ScreenOf(early), "game");
  const std::string after = files::ReadText(folder.File("after.json")).ValueOr("");
  EXPECT_FALSE(Lists(after, "ad_card")) << "the back key closed the ad once it could close";
  EXPECT_EQ(ScreenOf(after), "game") << "and went back nowhere";
  const auto nextBoard = testing::ReadBoardDump(after);
  ASSERT_TRUE(nextBoard.has_value());
  EXPECT_EQ(nextBoard->level, "b1_p1_1") << "the Next the player pressed went ahead";
}

}  // namespace
}  // namespace quorrel
